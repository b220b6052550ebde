/*
 * Tests the editor's preset actions against a real preset folder prepared through EditorFixture.
 * Each test writes presets with savePreset or savePresetFile, sets the processor's current path,
 * opens the editor and lets it settle. It then drives the arrows, option menu items or popup
 * picks, and checks the processor's current path, its parameter values, the menu text and the
 * alert. installPresets gives each preset its own reverb value, so the reverb parameter alone
 * tells which file was loaded. Some tests also count menu builds or host notices, to check what a
 * step reads and reports as well as what it shows.
 */
#include "tests/editor/EditorTestSupport.h"
#include "processor/ProductInfo.h"
#include "tests/widgets/MenuTestSupport.h"
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace SOLMIRA_TEST_UNIT {

// The preset actions: previous and next through the folder tree, the pick
// from the menu, Save Preset and Save Preset As, and the newer-version message.

using EditorTest::EditorFixture;
using Processor = SolmiraHX2719AudioProcessor;

// Adds only the shared five-preset folder to EditorFixture. Each test arranges its files and
// current path itself before calling openEditor, so the editor reads the folder as the test left
// it.
class EditorPresetActions : public EditorFixture
{
protected:
    /** Presets told apart by their reverb value, in the menu's order: sub-folders first. */
    void installPresets()
    {
        // Paths are written with forward slashes for the file system. The processor reports the
        // same presets with backslashes, as the later expectations show with Hall\\Big.zspr.
        const std::pair<const char*, float> presets[] = { { "Hall/Big.zspr", 0.1f }, { "Room/Tight.zspr", 0.2f },
                                                          { "Alpha.zspr", 0.3f },    { "Init.zspr", 0.5f },
                                                          { "Zulu.zspr", 0.7f } };
        for (const auto& [path, reverb] : presets)
        {
            // A saved preset captures the parameter state at save time, so reverb has to be set
            // before each save to tell the files apart.
            setParameter (Processor::reverbIndex, reverb);
            savePreset (path);
        }
        // Puts reverb back to 0.5, the value stored in Init.zspr, so the live values match Init
        // when the editor opens.
        setParameter (Processor::reverbIndex, 0.5f);
    }
};

TEST_F (EditorPresetActions, PreviousAndNextStepThroughTheTreeAndWrapAround)
{
    installPresets();
    openEditor();
    settle();
    // The step table below counts from Init, so it must be current before any arrow is pressed.
    ASSERT_EQ (processor.getCurrentPresetPath(), "Init.zspr");

    struct Step
    {
        bool next;
        const char* path;
        float reverb;
    };
    // Init is fourth of five: two steps forward wrap to the first, two back wrap to the last.
    const Step steps[] = { { true, "Zulu.zspr", 0.7f },        { true, "Hall\\Big.zspr", 0.1f },
                           { true, "Room\\Tight.zspr", 0.2f }, { false, "Hall\\Big.zspr", 0.1f },
                           { false, "Zulu.zspr", 0.7f },       { false, "Init.zspr", 0.5f } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.path);
        // Clears the host's counters so the displayUpdates check counts only the notices from this
        // step.
        host.reset();
        if (step.next)
            editor->loadNextPreset();
        else
            editor->loadPreviousPreset();

        EXPECT_EQ (processor.getCurrentPresetPath(), step.path);
        EXPECT_NEAR (parameter (Processor::reverbIndex), step.reverb, 1e-5f);
        // A successful load raises both of the processor flags that the editor's tick reads to
        // refresh its widgets.
        EXPECT_TRUE (processor.parametersChanged && processor.programChanged);
        EXPECT_GE (host.displayUpdates, 1);

        // Widgets follow a load only on the next tick, so the knob and the menu text are checked
        // after one timerCallback.
        editor->timerCallback();
        EXPECT_NEAR (widget<ZendraKnob> ("reverbKnob_").getValue(), step.reverb, 1e-5);
        // The menu shows the bare file name. For example, Hall\\Big.zspr has its backslash turned
        // into a separator and becomes Big.
        EXPECT_EQ (widget<ZendraPresetMenu> ("presetMenu_").getText(),
                   juce::File::createFileWithoutCheckingPath (juce::String (step.path).replace ("\\", "/")).getFileNameWithoutExtension());
        EXPECT_FALSE (widget<juce::Component> ("alert_").isVisible());
    }
}

TEST_F (EditorPresetActions, TheArrowsReadTheFolderOnlyWhenItChanged)
{
    installPresets();
    openEditor();
    settle();
    auto& menu = widget<ZendraPresetMenu> ("presetMenu_");
    // Folder stamps younger than 2 s are not trusted; afterwards only a change counts.
    juce::Thread::sleep (2100);

    // Saving through the fixture changes the folder's contents and stamps, and that is what the
    // later steps rely on to force a fresh read.
    const auto save = [this] (const char* path, float reverb)
    {
        setParameter (Processor::reverbIndex, reverb);
        savePreset (path);
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool next;
        const char* path;
        float reverb;
        int maxReads; // folder reads by the click and the four ticks after it
    };
    // Trace: the first arrow may read the folder once, because stamps from before the sleep are
    // now trusted, and the next three steps read nothing. Adding Hall/Cosy allows one read, which
    // lists Cosy right after Big. Deleting Alpha makes the next arrow skip from Room\\Tight to
    // Init.
    const Step steps[] = {
        { "first step, stamps now trusted", {}, true, "Zulu.zspr", 0.7f, 1 },
        { "unchanged", {}, true, "Hall\\Big.zspr", 0.1f, 0 },
        { "unchanged, back", {}, false, "Zulu.zspr", 0.7f, 0 },
        { "unchanged, on", {}, true, "Hall\\Big.zspr", 0.1f, 0 },
        { "a preset added beside the current one", [&] { save ("Hall/Cosy.zspr", 0.15f); }, true, "Hall\\Cosy.zspr", 0.15f, 1 },
        { "unchanged since", {}, true, "Room\\Tight.zspr", 0.2f, 1 },
        { "the next preset removed", [&] { ASSERT_TRUE (folders.presetFolder().getChildFile ("Alpha.zspr").deleteFile()); },
          true, "Init.zspr", 0.5f, 1 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        if (step.change)
            step.change();
        // Reads the build count before the click, so the difference after four ticks is the number
        // of folder reads this step caused.
        const int reads = menu.getBuildCount();
        if (step.next)
            editor->loadNextPreset();
        else
            editor->loadPreviousPreset();
        // Four ticks cover the three-tick resynchronisation that follows a program change, so any
        // reads it makes are counted too.
        for (int tick = 0; tick < 4; ++tick)
            editor->timerCallback();

        EXPECT_LE (menu.getBuildCount() - reads, step.maxReads);
        EXPECT_EQ (processor.getCurrentPresetPath(), step.path);
        EXPECT_NEAR (parameter (Processor::reverbIndex), step.reverb, 1e-5f);
        // Takes the expected menu text from the path. For example, Hall\\Cosy.zspr is cut after
        // the last backslash and before the dot, giving Cosy.
        EXPECT_EQ (menu.getText(), juce::String (step.path).fromLastOccurrenceOf ("\\", false, false).upToLastOccurrenceOf (".", false, false));
        EXPECT_EQ (shownAlert(), "");
    }

    // A host program change that shows a listed preset reads nothing either.
    juce::Thread::sleep (2100);
    // From Init, with Alpha deleted, previous lands on Room\\Tight.zspr. That explains the Tight
    // expected after the program change.
    editor->loadPreviousPreset();
    const int reads = menu.getBuildCount();
    // Acts as a host program change. The preset it shows is already listed, so the menu should be
    // set without a rebuild.
    processor.setCurrentProgram (0);
    for (int tick = 0; tick < 4; ++tick)
        editor->timerCallback();
    EXPECT_EQ (menu.getBuildCount(), reads);
    EXPECT_EQ (menu.getText(), "Tight");

    // One to a preset path that names no file, just after the folder changed: one read at most.
    save ("Later.zspr", 0.4f);
    // Points the current path at a file that does not exist. The menu then shows the name with the
    // modified mark, Gone*.
    processor.setCurrentPresetPath ("Gone.zspr");
    const int readsBefore = menu.getBuildCount();
    processor.setCurrentProgram (0);
    for (int tick = 0; tick < 4; ++tick)
        editor->timerCallback();
    EXPECT_LE (menu.getBuildCount() - readsBefore, 1);
    EXPECT_EQ (menu.getText(), "Gone*");
}

TEST_F (EditorPresetActions, SavePresetOverAnExistingFileAsksWithItsPathInsideThePresetFolder)
{
    installPresets();
    // Uses the backslash form that the processor itself stores for presets in sub-folders.
    processor.setCurrentPresetPath ("Room\\Tight.zspr");
    openEditor();
    settle();

    // The current path names an existing file, so Save Preset asks to overwrite it and does not
    // open the browser.
    editor->handleOptionMenuAction (SolmiraHX2719AudioProcessorEditor::savePresetItem);

    auto& overwrite = widget<ZendraOverwriteComponent> ("overwritePresetComponent_");
    EXPECT_TRUE (overwrite.isVisible());
    EXPECT_FALSE (widget<juce::Component> ("savePresetBrowser_").isVisible());
    const auto target = folders.presetFolder().getChildFile ("Room/Tight.zspr");
    // The target is the full path, with the stored backslash turned into a directory separator
    // below the preset folder.
    EXPECT_EQ (overwrite.targetPresetFile, target.getFullPathName());
    // The question quotes the stored relative path with its backslash, not the full path.
    EXPECT_EQ (labelText ("overwritePresetComponent_"),
               "Are you sure you want to overwrite this preset?\n\n\"Room\\Tight.zspr\"");

    // OK writes the current values over the file.
    setParameter (Processor::toneIndex, 0.85f);
    // Moving tone makes the file differ from the live values, so the false check after OK shows
    // that the file really was written.
    ASSERT_TRUE (processor.isPresetFileModified (target));
    // Clicks only the child button named OK and no other child.
    for (auto* child : overwrite.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "OK")
            button->triggerClick();
    // Runs the message loop briefly so that work posted by the click is handled before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (overwrite.isVisible());
    EXPECT_FALSE (processor.isPresetFileModified (target));
    EXPECT_EQ (processor.getCurrentPresetPath(), "Room\\Tight.zspr");
}

TEST_F (EditorPresetActions, SavePresetWithoutAnExistingFileOpensTheBrowserInACreatedFolder)
{
    struct Case
    {
        const char* currentPath;
        int item;
    };
    // No file behind the current path, no path at all, a folder, and Save Preset As always.
    const Case cases[] = { { "Missing.zspr", SolmiraHX2719AudioProcessorEditor::savePresetItem },
                           { "", SolmiraHX2719AudioProcessorEditor::savePresetItem },
                           { "Room", SolmiraHX2719AudioProcessorEditor::savePresetItem },
                           { "Init.zspr", SolmiraHX2719AudioProcessorEditor::savePresetAsItem } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.currentPath);
        // Each case starts with no preset folder, so the isDirectory check shows the action
        // created it.
        folders.presetFolder().deleteRecursively();
        // Only the folder case needs Room to exist, so that its current path names a directory
        // rather than a preset file.
        if (juce::String (c.currentPath) == "Room")
            folders.presetFolder().getChildFile ("Room").createDirectory();
        processor.setCurrentPresetPath (c.currentPath);
        openEditor();

        editor->handleOptionMenuAction (c.item);
        EXPECT_TRUE (folders.presetFolder().isDirectory());
        EXPECT_TRUE (widget<juce::Component> ("savePresetBrowser_").isVisible());
        EXPECT_FALSE (widget<juce::Component> ("overwritePresetComponent_").isVisible());
        // Destroys the editor so the next case opens a fresh one with its own current path.
        editor.reset();
    }
}

TEST_F (EditorPresetActions, APresetOfANewerVersionIsLoadedAndExplained)
{
    installPresets();
    setParameter (Processor::toneIndex, 0.9f);
    const auto file = savePreset ("Future.zspr");
    setParameter (Processor::toneIndex, 0.5f);
    // Only the version attribute changes, so the tone of 0.9 saved in the file still identifies a
    // load.
    ASSERT_TRUE (file.replaceWithText (file.loadFileAsString().replace ("presetVersion=\"1.0\"", "presetVersion=\"2.0\"")));

    openEditor();
    settle();
    editor->loadPreviousPreset(); // Future sorts before Init
    ASSERT_EQ (processor.getCurrentPresetPath(), "Future.zspr");

    // The stored values are applied even though the version is newer: the alert explains the load
    // but does not block it.
    EXPECT_NEAR (parameter (Processor::toneIndex), 0.9f, 1e-5f);
    EXPECT_TRUE (widget<juce::Component> ("alert_").isVisible());
    EXPECT_EQ (labelText ("alert_"), "\"Future.zspr\"\nwas made using a newer version of Solmira HX2719.\n"
                                     "To use this preset correctly, please install the newest version from: "
                                         + juce::String (SolmiraHX2719AudioProcessorEditor::downloadAddress));
    EXPECT_TRUE (juce::String (SolmiraHX2719AudioProcessorEditor::downloadAddress).startsWith ("https://www.example.com/"));
}

namespace
{
    using EditorTest::PresetView;

    /** A file in the preset folder that is listed but cannot be loaded, and
        the reason the alert gives for it. */
    struct BadPreset
    {
        // Label used in SCOPED_TRACE and compared to pick the rows that need special handling.
        const char* what;
        // Builds the bad file at the given path. goodPreset is a readable preset that rows can
        // copy, edit or link next to.
        std::function<void (const juce::File& file, const juce::File& goodPreset)> make;
        // The last line of the alert, after the quoted name and "could not be loaded.".
        const char* reason;
    };

    // Reasons shared by more than one row, so the rows and the alert text cannot drift apart.
    const char* const missing = "The file is missing.";
    const char* const noDocument = "It is not a document that Solmira HX2719 can read.";

    // Every row leaves a file named Bad.zspr in the folder, or a link with that name, before the
    // menu is built, so it is listed between Alpha and Init.
    const BadPreset badPresets[] = {
        { "not XML", [] (const juce::File& f, const juce::File&) { ASSERT_TRUE (f.replaceWithText ("reverb=0.9")); }, noDocument },
        { "empty", [] (const juce::File& f, const juce::File&) { ASSERT_TRUE (f.create()); }, noDocument },
        { "another root", [] (const juce::File& f, const juce::File&)
          { ASSERT_TRUE (f.replaceWithText ("<zendraPluginProperty><PresetProperties v100Copied=\"true\"/></zendraPluginProperty>")); },
          "It is not a Solmira HX2719 preset." },
        { "another product's", [] (const juce::File& f, const juce::File& good)
          { ASSERT_TRUE (f.replaceWithText (good.loadFileAsString().replace (ProductInfo::productIdentifier, "com.example.other"))); },
          "It is a preset of another product." },
        { "a link to nothing", [] (const juce::File& f, const juce::File& good)
          { ASSERT_EQ (symlink (good.getSiblingFile ("missing").getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0); },
          missing },
        { "a link to itself", [] (const juce::File& f, const juce::File&)
          { ASSERT_EQ (symlink (f.getFileName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0); },
          "It could not be read." },
        { "gone since the menu was built", [] (const juce::File& f, const juce::File& good) { ASSERT_TRUE (good.copyFileTo (f)); },
          missing },
        // Root reads whatever the mode says, so this row only counts for other users.
        { "without read permission", [] (const juce::File& f, const juce::File& good)
          { ASSERT_TRUE (good.copyFileTo (f)); ASSERT_EQ (chmod (f.getFullPathName().toRawUTF8(), 0), 0); },
          "It could not be read." },
    };
} // namespace

TEST_F (EditorPresetActions, APresetThatCannotBeLoadedIsReportedAndChangesNothing)
{
    // Refused files never read as modified: a refusal neither sets the mark
    // nor takes it away, whether the values had moved from Init or not.
    for (const auto& bad : badPresets)
    for (const bool valuesMoved : { true, false })
    {
        SCOPED_TRACE (bad.what);
        SCOPED_TRACE (valuesMoved ? "values moved" : "values as in Init");
        // Skips the permission row when running as root, because the file would then load.
        if (juce::String (bad.what) == "without read permission" && geteuid() == 0)
            continue;

        // Alpha, Bad and Init in the menu's order; Init is current and its values moved since.
        folders.presetFolder().deleteRecursively();
        // Alpha holds reverb 0.3 and Init 0.5. The final check on Alpha relies on this 0.3.
        setParameter (Processor::reverbIndex, 0.3f);
        const auto alpha = savePreset ("Alpha.zspr");
        setParameter (Processor::reverbIndex, 0.5f);
        savePreset ("Init.zspr");
        const auto badFile = folders.presetFolder().getChildFile ("Bad.zspr");
        // Passes Alpha as the good preset, so rows that copy it produce a readable file until
        // their later change.
        bad.make (badFile, alpha);
        processor.setCurrentPresetPath ("Init.zspr");
        openEditor();
        settle();
        // With tone moved, Init is shown as modified. The refusal must keep that mark, and without
        // the move it must not add one.
        if (valuesMoved)
            setParameter (Processor::toneIndex, 0.8f);
        // One tick lets the label take up the modified mark before the snapshot is taken.
        editor->timerCallback();

        auto& menu = widget<ZendraPresetMenu> ("presetMenu_");
        MenuTestSupport::PopupStandIn popup;
        popup.attach (menu);
        // Builds the popup's items now. The deletion for the gone row happens afterwards, so the
        // pick still offers the file.
        menu.showPopupMenu(); // the menu the user picks from, built while Bad was there
        if (juce::String (bad.what) == "gone since the menu was built")
        {
            ASSERT_TRUE (badFile.deleteFile());
        }

        // Snapshot that every action below must leave unchanged, both right away and after later
        // ticks.
        const PresetView before = presetView();
        ASSERT_EQ (before.label, valuesMoved ? "Init*" : "Init");
        ASSERT_EQ (before.menuIndex, 3);
        ASSERT_EQ (menu.getItemName (1), "Bad");

        // Covers the arrow and the popup pick. Picking the same failing item twice checks that a
        // second refusal behaves like the first.
        const std::pair<const char*, std::function<void()>> actions[] = {
            { "previous arrow", [&] { editor->loadPreviousPreset(); } },
            { "pick from the menu", [&] { popup.choose (2); } },
            { "the same pick again", [&] { popup.choose (2); } },
        };
        for (const auto& [how, act] : actions)
        {
            SCOPED_TRACE (how);
            // The arrows step through the folder as it now is, which no longer
            // holds the file (EditorPresetActions.TheArrowsReadTheFolderOnlyWhenItChanged).
            if (juce::String (bad.what) == "gone since the menu was built" && juce::String (how) == "previous arrow")
                continue;
            // Resets the host's counters so the zero checks below count only this action.
            host.reset();
            act();

            EXPECT_EQ (shownAlert(), "\"Bad.zspr\"\ncould not be loaded.\n" + juce::String (bad.reason));
            EXPECT_EQ (widget<ZendraAlertComponent> ("alert_").getIconIndex(), 4);
            EXPECT_EQ (presetView(), before);
            // Neither parameter notices nor display updates reach the host, so a refusal leaves
            // the host's view as it was.
            EXPECT_EQ (host.parameterChanges, 0);
            EXPECT_EQ (host.displayUpdates, 0);

            // Nothing that later ticks would show differently.
            for (int tick = 0; tick < 4; ++tick)
                editor->timerCallback();
            EXPECT_EQ (presetView(), before);
            // Hides the alert so that the next action's alert check starts from a hidden dialog.
            widget<ZendraAlertComponent> ("alert_").hideDialog();
        }

        // The menu still works from where it stayed: the next arrow wraps to Alpha.
        editor->loadNextPreset();
        EXPECT_EQ (shownAlert(), "");
        EXPECT_EQ (processor.getCurrentPresetPath(), "Alpha.zspr");
        EXPECT_EQ (menu.getText(), "Alpha");
        EXPECT_NEAR (parameter (Processor::reverbIndex), 0.3f, 1e-5f);
        editor.reset();
        // Gives the permission row's file a readable mode again before the next pass deletes and
        // rebuilds the folder.
        chmod (badFile.getFullPathName().toRawUTF8(), 0644);
    }
}

TEST_F (EditorPresetActions, TheArrowsGoOnPastAPresetThatFailsToLoad)
{
    // Init, J Broken and K Good in the menu's order; Init is current.
    savePreset ("Init.zspr");
    // J Broken is not XML, so loading it fails. Its name sorts it between Init and K Good.
    ASSERT_TRUE (folders.presetFolder().getChildFile ("J Broken.zspr").replaceWithText ("reverb=0.9"));
    setParameter (Processor::reverbIndex, 0.7f);
    savePreset ("K Good.zspr");
    setParameter (Processor::reverbIndex, 0.5f);
    processor.setCurrentPresetPath ("Init.zspr");
    openEditor();
    settle();

    struct Step
    {
        const char* what;
        bool next;
        bool fails; // on J Broken: alert, and the preset stays
        const char* path;
        float reverb;
    };
    // Trace: after a failed step the current preset stays, but the arrows keep J Broken's
    // position. So the sixth step goes previous from J Broken to Init, where a step from Init
    // would wrap to K Good. The seventh step, from Init, then wraps to K Good.
    const Step steps[] = {
        { "next from Init meets J Broken", true, true, "Init.zspr", 0.5f },
        { "next again goes on past it", true, false, "K Good.zspr", 0.7f },
        { "previous from K Good meets J Broken", false, true, "K Good.zspr", 0.7f },
        { "previous again goes on past it", false, false, "Init.zspr", 0.5f },
        { "next meets it once more", true, true, "Init.zspr", 0.5f },
        { "the other arrow steps back from it, not from Init", false, false, "Init.zspr", 0.5f },
        { "and on from Init as usual", false, false, "K Good.zspr", 0.7f },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto before = presetView();
        if (step.next)
            editor->loadNextPreset();
        else
            editor->loadPreviousPreset();

        if (step.fails)
        {
            // Prints the whole alert when the prefix does not match, which makes the failing step
            // easy to read.
            EXPECT_TRUE (shownAlert().startsWith ("\"J Broken.zspr\"\ncould not be loaded.\n")) << shownAlert();
            EXPECT_EQ (presetView(), before);
            widget<ZendraAlertComponent> ("alert_").hideDialog();
        }
        else
        {
            EXPECT_EQ (shownAlert(), "");
        }
        for (int tick = 0; tick < 4; ++tick)
            editor->timerCallback();

        EXPECT_EQ (processor.getCurrentPresetPath(), step.path);
        // The menu shows the path without its extension. For example, K Good.zspr becomes K Good.
        EXPECT_EQ (widget<ZendraPresetMenu> ("presetMenu_").getText(), juce::String (step.path).upToLastOccurrenceOf (".", false, false));
        EXPECT_NEAR (parameter (Processor::reverbIndex), step.reverb, 1e-5f);
    }
}

TEST_F (EditorPresetActions, ARootPresetNamedWithABackslashIsNeitherListedNorReached)
{
    // "..\outside.zspr" is a legal name here; as a stored path it names a file above the preset folder.
    setParameter (Processor::reverbIndex, 0.9f);
    // Puts a real preset with reverb 0.9 above the preset folder, where a backslash path could
    // reach it.
    ASSERT_TRUE (processor.savePresetFile (folders.presetFolder().getSiblingFile ("outside.zspr")));
    // Saves a file inside the preset folder whose own name contains a backslash. Read as a stored
    // path, that name would point at outside.zspr above the folder.
    ASSERT_TRUE (processor.savePresetFile (folders.presetFolder().getChildFile ("..\\outside.zspr")));
    installPresets();
    openEditor();
    settle();

    // Six steps pass all five installed presets and wrap once, so either odd file would be reached
    // if it were listed.
    for (int step = 0; step < 6; ++step)
    {
        editor->loadNextPreset();
        EXPECT_FALSE (processor.getCurrentPresetPath().contains ("outside")) << step;
        // 0.85 sits below the outside files' 0.9 and above the highest installed value, 0.7, so a
        // load of either odd file would show here.
        EXPECT_LT (parameter (Processor::reverbIndex), 0.85f) << step;
        EXPECT_EQ (shownAlert(), "") << step;
    }
}

TEST_F (EditorPresetActions, PresetsTheUserSavedOverFactoryOnesSurviveReopeningWithoutSettings)
{
    // The factory presets are real presets, so the user can load and save over them.
    const auto factory = folders.locations().factoryPresetFolder();
    for (const auto& [path, reverb] : { std::pair ("Init.zspr", 0.5f), std::pair ("Hall/Large Hall.zspr", 0.7f) })
    {
        setParameter (Processor::reverbIndex, reverb);
        // Writes real presets into the factory folder, which the editor copies into the user's
        // preset folder on opening.
        ASSERT_TRUE (processor.savePresetFile (factory.getChildFile (path)));
    }

    // A file where the settings folder should be: nothing remembers the copy.
    const auto settingsFolder = folders.locations().settingsFile().getParentDirectory();
    ASSERT_TRUE (settingsFolder.getParentDirectory().createDirectory());
    // A plain file takes the settings folder's place, so no settings can be stored between
    // openings.
    ASSERT_TRUE (settingsFolder.replaceWithText ("not a folder"));

    processor.setCurrentPresetPath ("Init.zspr");
    openEditor();
    settle();
    // The copy ran on opening even though it could not be recorded.
    ASSERT_TRUE (editor->isV100Copied());

    // The user edits both presets and saves them over themselves.
    std::map<juce::String, juce::MemoryBlock> saved;
    for (const auto& [path, tone] : { std::pair ("Init.zspr", 0.11f), std::pair ("Hall\\Large Hall.zspr", 0.22f) })
    {
        SCOPED_TRACE (path);
        if (juce::String (path) != "Init.zspr")
        {
            editor->loadPreviousPreset(); // Hall's preset sorts before Init
            ASSERT_EQ (processor.getCurrentPresetPath(), path);
        }
        setParameter (Processor::toneIndex, tone);
        editor->handleOptionMenuAction (SolmiraHX2719AudioProcessorEditor::savePresetItem);
        auto& overwrite = widget<ZendraOverwriteComponent> ("overwritePresetComponent_");
        ASSERT_TRUE (overwrite.isVisible());
        // Calls the OK handler directly, and the file is read back straight after.
        overwrite.okButtonClicked();
        // The map keys keep the backslash form, so they are turned into separators to name the
        // file.
        const auto file = folders.presetFolder().getChildFile (juce::String (path).replaceCharacter ('\\', '/'));
        ASSERT_TRUE (file.loadFileAsData (saved[path]));
        ASSERT_FALSE (processor.isPresetFileModified (file));
    }

    // Reopened twice: the copy runs again, as nothing remembers it, and keeps both files.
    for (int opening = 0; opening < 2; ++opening)
    {
        // Destroying and reopening runs the copy again, because nothing recorded the earlier one.
        editor.reset();
        openEditor();
        EXPECT_TRUE (editor->isV100Copied());
        for (const auto& [path, bytes] : saved)
        {
            juce::MemoryBlock now;
            EXPECT_TRUE (folders.presetFolder().getChildFile (path.replaceCharacter ('\\', '/')).loadFileAsData (now));
            // Equal bytes show that the repeated copy kept the user's saved edits and did not
            // write the factory versions over them.
            EXPECT_TRUE (now == bytes) << path;
        }
    }
}

} // namespace SOLMIRA_TEST_UNIT
