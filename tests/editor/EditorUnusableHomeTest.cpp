#include "tests/editor/EditorTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

namespace SOLMIRA_TEST_UNIT {

// A host whose HOME cannot hold the user's folders: the editor opens, copies,
// reads and writes nothing (not at the file system's root, not in the
// working folder), and its save items say why.

namespace
{
    struct EditorUnusableHome : EditorTest::EditorFixture
    {
        void openEditorWithTheMachinesHome()
        {
            // The documents root is left to the home; the machine-wide folder is the test's.
            editor = std::make_unique<SolmiraHX2719AudioProcessorEditor> (processor, PresetLocations (juce::File(), folders.common));
            editor->openExternally = [this] (const juce::String& target) { opened.add (target); };
            editor->stopTimer();
        }
    };
} // namespace

TEST_F (EditorUnusableHome, SavingSaysWhyAndNothingIsCopiedOrWritten)
{
    // Factory presets that a first opening copies where it can.
    const auto factory = folders.common.getChildFile ("Zendra/Default Presets/SolmiraHX2719");
    ASSERT_TRUE (factory.getChildFile ("Ver.1.0.0").createDirectory());
    ASSERT_TRUE (factory.getChildFile ("All").createDirectory());
    ASSERT_TRUE (processor.savePresetFile (factory.getChildFile ("Ver.1.0.0/Init.zspr")));
    ASSERT_TRUE (processor.savePresetFile (factory.getChildFile ("All/Init.zspr")));

    // A working folder of the test's own, where a relative path would land.
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    const auto work = folders.root.getChildFile ("work");
    ASSERT_TRUE (work.createDirectory());
    ASSERT_TRUE (work.setAsCurrentWorkingDirectory());
    const bool rootDocumentsExisted = juce::File ("/Documents").exists() || juce::File ("/Zendra").exists();

    const struct
    {
        const char* home;
        const char* why;
    } cases[] = {
        { "/home/Caf\xe9", "HOME holds bytes that are not UTF-8" },
        { "/home/\xc0Z", "HOME holds bytes that are not UTF-8" },
        { "/", "HOME is the file system's root" },
        { "home", "HOME is not an absolute path" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const ScopedEnvironment home ("HOME", c.home);
        openEditorWithTheMachinesHome();
        EXPECT_FALSE (editor->isV100Copied());
        EXPECT_EQ (widget<ZendraPresetMenu> ("presetMenu_").getNextItemId(), 1);

        const auto expected = juce::String ("Presets cannot be saved: the home folder is not usable (") + c.why + ").";
        for (const int item : { SolmiraHX2719AudioProcessorEditor::savePresetItem, SolmiraHX2719AudioProcessorEditor::savePresetAsItem,
                                SolmiraHX2719AudioProcessorEditor::goToPresetFolderItem })
        {
            SCOPED_TRACE (item);
            editor->handleOptionMenuAction (item);
            EXPECT_EQ (shownAlert(), expected);
            EXPECT_FALSE (widget<juce::Component> ("savePresetBrowser_").isVisible());
            EXPECT_FALSE (widget<juce::Component> ("overwritePresetComponent_").isVisible());
            widget<ZendraAlertComponent> ("alert_").hideDialog();
        }
        EXPECT_TRUE (opened.isEmpty()) << opened.joinIntoString (", ");

        // Closing writes no settings file anywhere.
        editor.reset();
        EXPECT_EQ (work.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
        EXPECT_EQ (juce::File ("/Documents").exists() || juce::File ("/Zendra").exists(), rootDocumentsExisted);
    }
    EXPECT_EQ (folders.documents.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    EXPECT_TRUE (previousWorkingFolder.setAsCurrentWorkingDirectory());
}

} // namespace SOLMIRA_TEST_UNIT
