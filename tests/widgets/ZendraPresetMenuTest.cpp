#include "tests/widgets/MenuTestSupport.h"
#include "processor/PatchLoadResult.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include "widgets/ZendraPresetMenu.h"

namespace SOLMIRA_TEST_UNIT {

using namespace MenuTestSupport;

namespace
{
    using Processor = SolmiraHX2719AudioProcessor;

    struct PresetMenuFixture : ::testing::Test
    {
        PresetMenuFixture()
        {
            menu.setRootFolder (presets.path());
            menu.setWildcard ("*.zspr");
            popup.attach (menu);
        }

        void set (int index, float value)
        {
            processor.getParameters()[index]->setValueNotifyingHost (value);
        }

        float get (int index) { return processor.getParameters()[index]->getValue(); }

        TempTree presets;
        Processor processor;
        ZendraPresetMenu menu { "presetMenu_" };
        PopupStandIn popup;
    };
} // namespace

TEST_F (PresetMenuFixture, SaveMakesTheFileCurrentFromAFullOrRelativePath)
{
    set (Processor::reverbIndex, 0.3f);
    const std::pair<juce::String, const char*> paths[] = {
        { presets.file ("Warm/New.zspr").getFullPathName(), "full path inside the root" },
        { "Warm\\New.zspr", "relative with backslashes" },
        { "Warm/New.zspr", "relative with slashes" },
    };

    for (const auto& [path, what] : paths)
    {
        SCOPED_TRACE (what);
        presets.file ("Warm").deleteRecursively();
        menu.setCurrentFile ("Init.zspr");

        ASSERT_TRUE (menu.savePreset (&processor, path));
        const auto file = presets.file ("Warm/New.zspr");
        EXPECT_TRUE (file.existsAsFile()) << "the folder Warm is made";
        EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
        EXPECT_EQ (menu.getCurrentFile(), "Warm\\New.zspr");
        EXPECT_EQ (menu.getText(), "New");
        EXPECT_FALSE (menu.isModified());
        EXPECT_FALSE (processor.isPresetFileModified (file));
    }

    EXPECT_FALSE (menu.savePreset (nullptr, "Other.zspr"));
    EXPECT_FALSE (presets.file ("Other.zspr").exists());
}

TEST_F (PresetMenuFixture, AFailedSaveKeepsTheCurrentFileAndTheLabel)
{
    menu.setCurrentFile ("Warm\\Old.zspr");
    ASSERT_TRUE (menu.savePreset (&processor, "Warm\\Old.zspr"));
    presets.add ("Blocker", "a file where a folder would go");
    presets.add ("Taken.zspr/");

    for (const auto& path : { "Blocker\\New.zspr", "Taken.zspr" })
    {
        SCOPED_TRACE (path);
        EXPECT_FALSE (menu.savePreset (&processor, path));
        EXPECT_EQ (menu.getCurrentFile(), "Warm\\Old.zspr");
        EXPECT_EQ (menu.getText(), "Old");
        EXPECT_FALSE (menu.isModified());
    }
    EXPECT_TRUE (presets.file ("Blocker").existsAsFile());
    EXPECT_TRUE (presets.file ("Taken.zspr").isDirectory());
}

TEST_F (PresetMenuFixture, PickedFromTheTreeAndLoadedEndToEnd)
{
    // Saved by one processor in a sub-folder, picked from the popup, loaded into another.
    set (Processor::reverbTypeIndex, 0.75f);
    set (Processor::toneIndex, 0.2f);
    set (Processor::stereoOnIndex, 1.0f);
    ASSERT_TRUE (menu.savePreset (&processor, "Halls\\Deep\\Cathedral.zspr"));
    presets.add ("Halls/Aa.zspr", "<not a preset/>");

    Processor other;
    other.prepareToPlay (44100.0, 256);
    menu.setCurrentFile ("Init.zspr");
    menu.showPopupMenu();
    const auto halls = entries (popup.lastMenu);
    ASSERT_EQ (halls[0].text, "Halls");
    const auto inHalls = entries (*halls[0].subMenu);
    ASSERT_EQ (inHalls[0].text, "Deep");
    const int id = entries (*inHalls[0].subMenu)[0].id;
    popup.choose (id);

    EXPECT_EQ (menu.getCurrentFile(), "Halls\\Deep\\Cathedral.zspr");
    other.setCurrentPresetPath (menu.getCurrentFile());
    EXPECT_EQ (menu.loadPreset (&other, other.getCurrentPresetPath()), PatchLoadResult::loaded);
    for (int i = 0; i < Processor::numHostParameters; ++i)
        EXPECT_FLOAT_EQ (other.getParameters()[i]->getValue(), get (i)) << i;
    EXPECT_EQ (other.getProgramName (other.getCurrentProgram()), "Cathedral");

    // Nothing to read: a folder, an empty path, no processor, not XML.
    const std::pair<juce::String, Processor*> nothing[] = {
        { "Halls", &other }, { "", &other }, { "Halls\\Deep\\Cathedral.zspr", nullptr }, { "Halls\\Aa.zspr", &other },
    };
    for (const auto& [path, target] : nothing)
        EXPECT_EQ (menu.loadPreset (target, path), PatchLoadResult::notLoaded) << path;
    EXPECT_EQ (menu.getCurrentFile(), "Halls\\Deep\\Cathedral.zspr") << "loading changes nothing in the menu";
}

TEST_F (PresetMenuFixture, TheModifiedMark)
{
    // A preset path that names no file of the tree shows as modified, once.
    menu.setCurrentFile ("Init.zspr");
    EXPECT_EQ (menu.getText(), "Init*");
    EXPECT_TRUE (menu.isModified());
    menu.markModified();
    EXPECT_EQ (menu.getText(), "Init*");

    ASSERT_TRUE (menu.savePreset (&processor, "Mine.zspr"));
    menu.checkPresetModified (&processor);
    EXPECT_EQ (menu.getText(), "Mine") << "equal within the tolerance";

    set (Processor::wetLevelIndex, get (Processor::wetLevelIndex) + 0.01f);
    for (int i = 0; i < 2; ++i)
    {
        menu.checkPresetModified (&processor);
        EXPECT_EQ (menu.getText(), "Mine*");
    }
    menu.checkPresetModified (nullptr);
    EXPECT_EQ (menu.getText(), "Mine*");

    // A current file that is no preset, or missing, leaves the label as it was.
    presets.add ("Broken.zspr", "garbage");
    menu.setCurrentFile ("Broken.zspr");
    menu.checkPresetModified (&processor);
    EXPECT_EQ (menu.getText(), "Broken");
    presets.file ("Broken.zspr").deleteFile();
    menu.checkPresetModified (&processor);
    EXPECT_EQ (menu.getText(), "Broken");

    // selectItem and a choice from the popup clear the mark.
    // (The kept tree may still list Broken: only a look that needs the folder reads it again.)
    menu.setCurrentFile ("Mine.zspr");
    const int mine = menu.getCurrentIndex();
    menu.markModified();
    menu.selectItem (mine);
    EXPECT_EQ (menu.getText(), "Mine");
    EXPECT_FALSE (menu.isModified());
}

TEST_F (PresetMenuFixture, ChoosingTheMarkedPresetAgainTellsTheListenersSoItIsReloaded)
{
    ASSERT_TRUE (menu.savePreset (&processor, "A.zspr"));
    ASSERT_TRUE (menu.savePreset (&processor, "B.zspr"));
    int told = 0;
    menu.onTextChange = [&] { ++told; };

    menu.showPopupMenu();
    popup.choose (1);
    ASSERT_EQ (told, 1);
    EXPECT_EQ (menu.getText(), "A");

    // Unchanged: the same choice tells nobody.
    menu.showPopupMenu();
    popup.choose (1);
    EXPECT_EQ (told, 1);

    // Marked: the text loses its mark, which tells the listeners.
    menu.markModified();
    menu.showPopupMenu();
    popup.choose (1);
    EXPECT_EQ (told, 2);
    EXPECT_EQ (menu.getText(), "A");
    EXPECT_FALSE (menu.isModified());

    // Dismissed: the mark stays.
    menu.markModified();
    menu.showPopupMenu();
    popup.choose (0);
    EXPECT_TRUE (menu.isModified());
    EXPECT_EQ (told, 2);
}

TEST_F (PresetMenuFixture, ARefusedChoiceLeavesTheFileTheItemTheTextAndTheMark)
{
    ASSERT_TRUE (menu.savePreset (&processor, "A.zspr"));
    ASSERT_TRUE (menu.savePreset (&processor, "B.zspr"));
    bool refuse = false;
    int told = 0;
    menu.onTextChange = [&]
    {
        ++told;
        if (refuse)
            menu.refuseChoice();
    };

    // A is chosen and loaded, then marked; B is current through a save.
    menu.showPopupMenu();
    popup.choose (1);
    menu.setCurrentFile ("B.zspr");
    menu.markModified();
    refuse = true;

    struct Step
    {
        const char* what;
        int id;
        const char* currentFile;
        const char* text;
    };
    // Another file, then the same again: a refusal remembers nothing, so the
    // listeners are told again, and each refusal puts everything back.
    const Step steps[] = { { "another file", 1, "B.zspr", "B*" },
                           { "the same refused file again", 1, "B.zspr", "B*" } };
    int expectedTold = told;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        menu.showPopupMenu();
        popup.choose (step.id);
        EXPECT_EQ (told, ++expectedTold);
        EXPECT_EQ (menu.getCurrentFile(), step.currentFile);
        EXPECT_EQ (menu.getCurrentIndex(), 2);
        EXPECT_EQ (menu.getText(), step.text);
        EXPECT_TRUE (menu.isModified());
    }

    // The marked current file chosen again, refused: its mark comes back.
    menu.setCurrentFile ("A.zspr");
    menu.markModified();
    menu.showPopupMenu();
    popup.choose (1);
    EXPECT_EQ (told, ++expectedTold);
    EXPECT_EQ (menu.getText(), "A*");
    EXPECT_TRUE (menu.isModified());

    // Accepted again, the choice goes through as ever.
    refuse = false;
    menu.showPopupMenu();
    popup.choose (2);
    EXPECT_EQ (menu.getCurrentFile(), "B.zspr");
    EXPECT_EQ (menu.getText(), "B");
    EXPECT_FALSE (menu.isModified());
}

} // namespace SOLMIRA_TEST_UNIT
