/*
 * Tests the file browser panel and the preset save browser. ZendraFileBrowser maps its five
 * numbered modes to framework browser flags and lays out a fixed panel around the framework
 * component. The save browser adds a timer that enables OK and New Folder from the chosen folder
 * and name, a prompt for new folders, and an overwrite panel that both asks before replacing a
 * file and reports failed saves. The fixture shows the save browser over a preset folder, with a
 * processor and a preset menu. choose drives it by setting the framework component's folder and
 * file name, then waiting for a timer tick.
 */
#include "tests/widgets/MenuTestSupport.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include "widgets/ZendraPresetBrowser.h"
#include "widgets/ZendraPresetMenu.h"

namespace SOLMIRA_TEST_UNIT {

using namespace MenuTestSupport;

namespace
{
    using Processor = SolmiraHX2719AudioProcessor;
    using Flags = juce::FileBrowserComponent;

    bool isActive (juce::Component& panel, const char* name)
    {
        auto* button = child (panel, name);
        // Active means both enabled and at full opacity.
        return button->isEnabled() && button->getAlpha() == 1.0f;
    }

    bool isDimmedAndDisabled (juce::Component& panel, const char* name)
    {
        auto* button = child (panel, name);
        // The alpha is compared exactly with 128 / 255 (about 0.502), so the panel must set
        // precisely that value when it disables a button.
        return ! button->isEnabled() && button->getAlpha() == 128.0f / 255.0f;
    }
} // namespace

TEST (ZendraFileBrowser, ModesMapToTheFrameworkFlagsAndOnlySavingHasNewFolder)
{
    TempTree folder;
    // Each mode number maps to fixed flags. Only saveFile adds saveMode and warnAboutOverwriting,
    // and only that mode builds the New Folder button and its prompt.
    const struct
    {
        int mode, flags;
        bool newFolder;
    } cases[] = {
        { ZendraFileBrowser::openFile, Flags::openMode | Flags::canSelectFiles, false },
        { ZendraFileBrowser::openFiles, Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems, false },
        { ZendraFileBrowser::openFilesAndFolders,
          Flags::openMode | Flags::canSelectFiles | Flags::canSelectDirectories | Flags::canSelectMultipleItems, false },
        { ZendraFileBrowser::openFolder, Flags::openMode | Flags::canSelectDirectories, false },
        { ZendraFileBrowser::saveFile, Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        EXPECT_EQ (ZendraFileBrowser::flagsForMode (c.mode), c.flags);
        ZendraFileBrowser browser ("b", "t", folder.root, "*.zspr", c.mode, 2, 1);
        EXPECT_EQ (browser.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
        ASSERT_NE (browser.getBrowserComponent(), nullptr);
        // The framework component fills a 300 x 275 area placed at 12, 59 inside the 325 x 454
        // panel.
        EXPECT_EQ (browser.getBrowserComponent()->getBounds(), juce::Rectangle<int> (12, 59, 300, 275));
        EXPECT_EQ (browser.getBrowserComponent()->getRoot(), folder.root);
        EXPECT_NE (child (browser, "OK"), nullptr);
        EXPECT_NE (child (browser, "CANCEL"), nullptr);
        EXPECT_EQ (child (browser, "New Folder") != nullptr, c.newFolder);
        EXPECT_EQ (child (browser, "newFolderComponent_") != nullptr, c.newFolder);
    }

    // A mode outside 1 to 5 builds nothing, and shows and hides without touching what is missing.
    Window window;
    for (const int mode : { 0, 6 })
    {
        EXPECT_EQ (ZendraFileBrowser::flagsForMode (mode), 0);
        ZendraFileBrowser browser ("b", "t", folder.root, "*", mode, 1, 1);
        EXPECT_EQ (browser.getNumChildComponents(), 0);
        window.holdHidden (browser);
        // Even with no children, showDialog makes the panel top modal.
        browser.showDialog();
        EXPECT_EQ (topModal(), &browser);
        // This is called with no New Folder button or prompt built, and the test only needs it to
        // return.
        browser.newFolderButtonClicked();
        browser.hideDialog();
        EXPECT_EQ (topModal(), nullptr);
    }

    // A blank wildcard means every file.
    for (const char* blank : { "", "   ", "\t\r\n" })
        EXPECT_EQ (ZendraFileBrowser ("b", "t", folder.root, blank, 1, 1, 1).getWildcard(), "*");
}

// The browser opens on Sub. Once Sub is deleted, New Folder does nothing; once Sub is recreated,
// the prompt opens as the top modal.
TEST (ZendraFileBrowser, NewFolderOnlyWhileTheCurrentFolderExists)
{
    TempTree folder;
    folder.add ("Sub/");
    Window window;
    ZendraFileBrowser browser ("b", "t", folder.file ("Sub"), "*.zspr", ZendraFileBrowser::saveFile, 1, 5);
    window.holdHidden (browser);
    browser.showDialog();
    auto& prompt = childAs<ZendraNewFolderComponent> (browser, "newFolderComponent_");

    // Sub is deleted after showDialog, so the check happens when the button is clicked, not when
    // the browser opens.
    folder.file ("Sub").deleteRecursively();
    browser.newFolderButtonClicked();
    EXPECT_FALSE (prompt.isVisible());
    EXPECT_EQ (topModal(), &browser);

    folder.add ("Sub/");
    browser.newFolderButtonClicked();
    EXPECT_TRUE (prompt.isVisible());
    EXPECT_EQ (topModal(), &prompt);
}

namespace
{
    /** The editor's save browser over a preset folder that holds Warm/Old.zspr. */
    struct SaveBrowserFixture : ::testing::Test, OldPresetFolder
    {
        // The menu and the processor start on different files so the tests can tell which of them
        // a save updates. showDialog also starts the browser's timer.
        SaveBrowserFixture()
        {
            menu.setCurrentFile ("Warm\\Old.zspr");
            processor.setCurrentPresetPath ("Before.zspr");
            window.holdHidden (browser);
            browser.showDialog();
        }

        // Flags is the alias for the framework FileBrowserComponent held inside the panel.
        Flags& list() { return *browser.getBrowserComponent(); }

        /** Goes to a folder and types a name, then lets the timer run once. */
        void choose (const juce::File& inFolder, const juce::String& name)
        {
            list().setRoot (inFolder);
            list().setFileName (name);
            // The buttons are read only after a tick, the point at which the browser updates them
            // from the chosen path.
            EXPECT_TRUE (pumpUntilTick (childAs<juce::Button> (browser, "OK"))) << "the browser's timer never ran";
        }

        Window window;
        ZendraPresetBrowser browser { "savePresetBrowser_", "Save", presets.root, "*.zspr", &processor, &menu };
    };
} // namespace

TEST_F (SaveBrowserFixture, OkAndNewFolderFollowTheChosenPath)
{
    ASSERT_TRUE (browser.isVisible());
    EXPECT_EQ (topModal(), &browser);
    EXPECT_TRUE (browser.isTimerRunning());

    // OK needs a non-empty name in the preset folder or below it. New Folder needs only the folder
    // to be inside the preset tree. In the preset root's parent, both are disabled.
    const struct
    {
        juce::File folder;
        const char* name;
        bool ok, newFolder;
    } cases[] = {
        { presets.root, "", false, true },                        // the bare folder: no name yet
        { presets.root, "My Hall", true, true },
        { presets.file ("Warm"), "Mine", true, true },            // a sub-folder
        { presets.file ("Warm"), "", false, true },
        { presets.root.getParentDirectory(), "Mine", false, false }, // outside the preset folder
        { presets.root.getParentDirectory(), "", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.folder.getFullPathName() + " / " + c.name).toStdString());
        choose (c.folder, c.name);
        EXPECT_EQ (isActive (browser, "OK"), c.ok);
        EXPECT_EQ (isDimmedAndDisabled (browser, "OK"), ! c.ok);
        EXPECT_EQ (isActive (browser, "New Folder"), c.newFolder);
        EXPECT_EQ (isDimmedAndDisabled (browser, "New Folder"), ! c.newFolder);
    }

    // Pressed anyway where it is disabled, OK saves nothing.
    for (const auto& [folder, name] : { std::pair { presets.root, "" }, std::pair { presets.root.getParentDirectory(), "Out" } })
    {
        // choose lets the timer disable OK first, then the handler is called directly, bypassing
        // the disabled button.
        choose (folder, name);
        browser.okButtonClicked();
        // The browser staying visible shows that no save closed it.
        EXPECT_TRUE (browser.isVisible());
    }
    EXPECT_FALSE (presets.root.getParentDirectory().getChildFile ("Out.zspr").exists());
    EXPECT_EQ (processor.getCurrentPresetPath(), "Before.zspr");
}

TEST_F (SaveBrowserFixture, SavingANewNameAppendsTheExtensionAndCloses)
{
    // Stored paths are relative to the preset root with a backslash separator. .zspr is appended
    // unless the typed name already ends with it in lower case.
    const struct
    {
        const char* folder;
        const char* typed;
        const char* stored;
    } cases[] = {
        { "", "My Hall", "My Hall.zspr" },
        { "", "My Hall.ZSPR", "My Hall.ZSPR.zspr" },    // the extension test is case-sensitive
        { "Warm", "Mine.zspr", "Warm\\Mine.zspr" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The first case finds the browser still open from the fixture. Later cases reopen it
        // because each save closes it.
        if (! browser.isVisible())
            browser.showDialog();
        choose (presets.root.getChildFile (c.folder), c.typed);
        childAs<juce::Button> (browser, "OK").triggerClick(); // a posted click
        // pumpUntil waits until the posted click has been handled and the save has closed the
        // browser.
        EXPECT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }));

        // menu.resolve turns the stored relative path back into a file under the preset root.
        const auto file = menu.resolve (c.stored);
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_FALSE (processor.isPresetFileModified (file));
        EXPECT_EQ (menu.getCurrentFile(), c.stored);
        EXPECT_EQ (processor.getCurrentPresetPath(), c.stored);
        EXPECT_FALSE (browser.isVisible());
        // Closing after a save also stops the timer.
        EXPECT_FALSE (browser.isTimerRunning());
        EXPECT_EQ (topModal(), nullptr);
    }
}

TEST_F (SaveBrowserFixture, AnExistingNameAsksFirstAndOverwritingClosesTheBrowserToo)
{
    // The same overwrite panel serves both as the overwrite question and as the failure report.
    auto& overwrite = browser.getOverwriteComponent();

    // CANCEL: nothing written, back to the modal browser.
    choose (presets.file ("Warm"), "Old");
    // Old, typed without an extension, becomes Old.zspr, which already exists, so the browser asks
    // instead of saving.
    browser.okButtonClicked();
    ASSERT_TRUE (overwrite.isVisible());
    // The question quotes the path relative to the preset root, with a backslash.
    EXPECT_EQ (overwrite.getMessage(), "Are you sure you want to overwrite this preset?\n\n\"Warm\\Old.zspr\"");
    EXPECT_EQ (topModal(), &overwrite);
    EXPECT_TRUE (browser.isVisible());
    childAs<juce::Button> (overwrite, "CANCEL").triggerClick();
    pump (50);
    EXPECT_EQ (topModal(), &browser);
    EXPECT_EQ (presets.file ("Warm/Old.zspr").loadFileAsString(), oldText);

    // OK: written, made current, and both panels close.
    browser.okButtonClicked();
    childAs<juce::Button> (overwrite, "OK").triggerClick();
    pump (50);
    EXPECT_NE (presets.file ("Warm/Old.zspr").loadFileAsString(), oldText);
    EXPECT_FALSE (processor.isPresetFileModified (presets.file ("Warm/Old.zspr")));
    EXPECT_EQ (processor.getCurrentPresetPath(), "Warm\\Old.zspr");
    EXPECT_FALSE (overwrite.isVisible());
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (topModal(), nullptr);
}

TEST_F (SaveBrowserFixture, AFailedSaveIsReportedAndTheBrowserStaysOpen)
{
    // Blocker is a file, so a save to Blocker/New.zspr needs a folder where that file stands, and
    // the write fails.
    presets.add ("Blocker", "a file where a folder would go");
    choose (presets.root, "Blocker/New");
    // OK is enabled because the name is non-empty and the folder is the preset root. The failure
    // shows only when saving.
    ASSERT_TRUE (isActive (browser, "OK"));
    browser.okButtonClicked();

    auto& report = browser.getOverwriteComponent();
    ASSERT_TRUE (report.isVisible());
    // The report quotes the full path, while the overwrite question quotes the relative one.
    EXPECT_EQ (report.getMessage(), "Couldn't save the preset\n\n\"" + presets.file ("Blocker/New.zspr").getFullPathName() + "\"");
    EXPECT_EQ (report.getIconIndex(), 4);
    EXPECT_EQ (processor.getCurrentPresetPath(), "Before.zspr");
    EXPECT_EQ (menu.getCurrentFile(), "Warm\\Old.zspr");

    // Closing the report gives modal state back to the browser, which stays open for another try.
    childAs<juce::Button> (report, "OK").triggerClick();
    pump (50);
    EXPECT_FALSE (report.isVisible());
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (topModal(), &browser);
}

TEST_F (SaveBrowserFixture, DoubleClickingAFileActsAsOk)
{
    choose (presets.file ("Warm"), "Old.zspr");
    // Double-clicking follows the OK path: the name exists, so the overwrite question appears.
    browser.fileDoubleClicked (presets.file ("Warm/Old.zspr"));
    pump (50);
    EXPECT_TRUE (browser.getOverwriteComponent().isVisible());

    // Cancelling both panels through their handlers leaves nothing modal and the current path
    // unchanged.
    browser.getOverwriteComponent().cancelButtonClicked();
    browser.cancelButtonClicked();
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (topModal(), nullptr);
    EXPECT_EQ (processor.getCurrentPresetPath(), "Before.zspr");
}

namespace
{
    /** The names the browser lists once its scan has finished, sorted. */
    juce::StringArray listedNames (Flags& list)
    {
        // The contents list scans on a background thread, so the helper waits until loading stops
        // before reading it.
        auto& contents = list.getDisplayComponent()->directoryContentsList;
        EXPECT_TRUE (pumpUntil ([&] { return ! contents.isStillLoading(); })) << "the listing never finished";
        juce::StringArray names;
        for (int i = 0; i < contents.getNumFiles(); ++i)
            names.add (contents.getFile (i).getFileName());
        // sort (false) compares case-sensitively, and the expected lists follow that order.
        names.sort (false);
        return names;
    }
} // namespace

TEST (ZendraFileBrowser, TheSaveBrowserListsOnlyNamesThatAreUtf8)
{
    // The preset folder (Sub) and its parent hold names that are not UTF-8,
    // as files and folders. The framework's listing made strings of them
    // unchecked: a heap overflow (seen by the ASan build) when the browser
    // walked up, and cut names standing for other files.
    TreeWithNamesThatAreNotUtf8 tree;
    const auto presetFolder = tree.file ("Sub");
    Processor processor;
    ZendraPresetMenu menu ("presetMenu_");
    menu.setRootFolder (presetFolder.getFullPathName());
    menu.setWildcard ("*.zspr");
    Window window;
    ZendraPresetBrowser browser ("savePresetBrowser_", "Save", presetFolder, "*.zspr", &processor, &menu);
    window.holdHidden (browser);
    browser.showDialog();
    auto& list = *browser.getBrowserComponent();

    // Of the entries in Sub, only those with UTF-8 names are listed.
    EXPECT_EQ (listedNames (list), (juce::StringArray { "Inner.zspr" }));
    list.goUp();
    // goUp leaves the preset folder for the tree root, whose entries that are not UTF-8 must also
    // stay out of the listing.
    EXPECT_EQ (list.getRoot(), tree.root);
    EXPECT_EQ (listedNames (list), (juce::StringArray { "Good.zspr", "Sub" }));

    // The new-folder step lists the folder again.
    list.setRoot (presetFolder);
    // Back in the preset folder, the prompt creates Made from the text typed into its editor.
    browser.newFolderButtonClicked();
    auto& prompt = childAs<ZendraNewFolderComponent> (browser, "newFolderComponent_");
    ASSERT_TRUE (prompt.isVisible());
    childAs<juce::TextEditor> (prompt, "textEditor_").setText ("Made", false);
    prompt.createFolder();
    EXPECT_TRUE (presetFolder.getChildFile ("Made").isDirectory());
    // After the new folder is made, the rescan still leaves out the names that are not UTF-8.
    EXPECT_EQ (listedNames (list), (juce::StringArray { "Inner.zspr", "Made" }));

    // A save there lists the new preset beside the valid ones, in the browser and the menu.
    list.setFileName ("Saved");
    // Saved has .zspr appended and becomes the menu's current file, relative to the preset folder.
    browser.okButtonClicked();
    EXPECT_TRUE (presetFolder.getChildFile ("Saved.zspr").existsAsFile());
    EXPECT_EQ (menu.getCurrentFile(), "Saved.zspr");
    EXPECT_EQ (listedNames (list), (juce::StringArray { "Inner.zspr", "Made", "Saved.zspr" }));
    menu.refreshMenuTree();
    // A next item id of 3 goes with the two items checked below, both shown without the extension.
    ASSERT_EQ (menu.getNextItemId(), 3);
    EXPECT_EQ (menu.getItemName (0), "Inner");
    EXPECT_EQ (menu.getItemName (1), "Saved");
}

} // namespace SOLMIRA_TEST_UNIT
