#include "tests/widgets/MenuTestSupport.h"
#include "widgets/ZendraFileBrowser.h"
#include "widgets/ZendraNewFolderComponent.h"

namespace SOLMIRA_TEST_UNIT {

using namespace MenuTestSupport;

namespace
{
    /** The save browser's chain as the editor builds it: a modal browser on the
        window, its new-folder prompt, and the prompt's alert. */
    struct PromptFixture : ::testing::Test
    {
        PromptFixture()
        {
            folder.add ("Existing/");
            folder.add ("Taken.zspr");
            window.holdHidden (browser);
            browser.showDialog();
            browser.newFolderButtonClicked();
        }

        ZendraNewFolderComponent& prompt() { return childAs<ZendraNewFolderComponent> (browser, "newFolderComponent_"); }
        ZendraAlertComponent& alert() { return childAs<ZendraAlertComponent> (prompt(), "alertComponent_"); }
        juce::TextEditor& nameBox() { return childAs<juce::TextEditor> (prompt(), "textEditor_"); }
        juce::Button& ok() { return childAs<juce::Button> (prompt(), "OK"); }

        /** Types a name and presses Return, then lets the posted click arrive. */
        void enter (const juce::String& name)
        {
            nameBox().setText (name, true);
            EXPECT_TRUE (pumpUntilTick (ok()));
            nameBox().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            pump (50);
        }

        TempTree folder;
        Window window;
        ZendraFileBrowser browser { "browser", "Save", folder.root, "*.zspr", ZendraFileBrowser::saveFile, 1, 5 };
    };
} // namespace

TEST_F (PromptFixture, OkFollowsTheTextWithinOneTimerTick)
{
    ASSERT_TRUE (prompt().isVisible());
    EXPECT_EQ (topModal(), &prompt());
    EXPECT_FALSE (browser.isCurrentlyModal (false)) << "the browser gives way";
    EXPECT_TRUE (prompt().isTimerRunning());

    const std::pair<const char*, bool> texts[] = { { "", false }, { "A", true }, { "", false }, { "   ", true } };
    for (const auto& [text, active] : texts)
    {
        nameBox().setText (text, true);
        ASSERT_TRUE (pumpUntilTick (ok()));
        EXPECT_EQ (ok().isEnabled(), active) << "\"" << text << "\"";
        EXPECT_EQ (ok().getAlpha(), active ? 1.0f : 128.0f / 255.0f) << "\"" << text << "\"";
    }

    // Return in an empty box does nothing: the click lands on a disabled button.
    enter ("");
    EXPECT_TRUE (prompt().isVisible());
    EXPECT_EQ (topModal(), &prompt());

    // Escape always closes it and the browser is modal again.
    nameBox().setText ("Half typed", true);
    nameBox().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pump (50);
    EXPECT_FALSE (prompt().isVisible());
    EXPECT_FALSE (prompt().isTimerRunning());
    EXPECT_EQ (topModal(), &browser);
    EXPECT_FALSE (folder.file ("Half typed").exists());

    // Shown again, the box starts empty.
    browser.newFolderButtonClicked();
    EXPECT_EQ (nameBox().getText(), "");
    EXPECT_FALSE (ok().isEnabled());
}

TEST_F (PromptFixture, ExistingNamesAreReportedAndThePromptStaysOpen)
{
    for (const char* name : { "Existing", "Taken.zspr" })
    {
        SCOPED_TRACE (name);
        enter (name);
        ASSERT_TRUE (alert().isVisible());
        EXPECT_EQ (alert().getMessage(), "The folder name already exist! Try different name.");
        EXPECT_FALSE (child (alert(), "CANCEL")->isVisible());
        EXPECT_EQ (topModal(), &alert());
        EXPECT_FALSE (prompt().isCurrentlyModal (false));

        alert().okButtonClicked();
        EXPECT_EQ (topModal(), &prompt()) << "the prompt is modal again";
        EXPECT_TRUE (prompt().isVisible());
        EXPECT_EQ (nameBox().getText(), name) << "with the name still typed";
    }
    EXPECT_TRUE (folder.file ("Taken.zspr").existsAsFile());
}

TEST_F (PromptFixture, IllegalOrUncreatableNames)
{
    // Nothing left after the illegal characters go: OK does nothing.
    enter ("??**::");
    EXPECT_TRUE (prompt().isVisible());
    EXPECT_FALSE (alert().isVisible());
    EXPECT_EQ (folder.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    // A name too long for the file system (128 two-byte characters): creation fails and is reported.
    enter (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 128));
    ASSERT_TRUE (alert().isVisible());
    EXPECT_EQ (alert().getMessage(), "Couldn't create the folder! Try different name.");
    alert().okButtonClicked();
    EXPECT_EQ (topModal(), &prompt());
}

TEST_F (PromptFixture, ANewFolderIsMadeListedAndThePromptCloses)
{
    enter ("New: Room?");
    EXPECT_TRUE (folder.file ("New Room").isDirectory()) << "illegal characters are dropped";
    EXPECT_FALSE (prompt().isVisible());
    EXPECT_FALSE (prompt().isTimerRunning());
    EXPECT_EQ (topModal(), &browser);

    // The browser's list shows it once its scan has run.
    auto* list = browser.getBrowserComponent();
    EXPECT_TRUE (pumpUntil ([&]
    {
        list->setFileName ("New Room");
        return list->getHighlightedFile() == folder.file ("New Room");
    }));
}

} // namespace SOLMIRA_TEST_UNIT
