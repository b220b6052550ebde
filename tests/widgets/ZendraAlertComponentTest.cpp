/*
 * Tests the alert panel and the overwrite panel through a real component tree. A hidden window
 * holds each panel, and showDialog makes the panel the top modal component. Clicks posted with
 * triggerClick need the message loop pumped, while direct handler calls act at once. The first two
 * tests check button layout, icon index and how an inner panel takes modal state from its parent.
 * The fixture tests run the overwrite panel against a preset folder, a processor and a preset
 * menu, checking what reaches disk and what becomes current.
 */
#include "tests/widgets/MenuTestSupport.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include "widgets/ZendraAlertComponent.h"
#include "widgets/ZendraPresetMenu.h"

namespace SOLMIRA_TEST_UNIT {

using namespace MenuTestSupport;

namespace
{
    using Processor = SolmiraHX2719AudioProcessor;

    // The result of child is dereferenced directly, so the name must belong to a child the panel
    // has.
    juce::Rectangle<int> boundsOf (juce::Component& panel, const char* name)
    {
        return child (panel, name)->getBounds();
    }

    bool isShown (juce::Component& panel, const char* name)
    {
        return child (panel, name)->isVisible();
    }
} // namespace

TEST (ZendraAlertComponent, ShowsOneOrTwoButtonsAndNothingElse)
{
    Window window;
    ZendraAlertComponent alert ("alertComponent_");
    window.holdHidden (alert);
    // The panel takes its fixed 325 x 454 size at construction, before any dialog is shown.
    EXPECT_EQ (alert.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));

    // showDialog ignores any button count other than 1 or 2: the panel stays hidden, nothing
    // becomes modal, and the icon index stays at 1 even though 4 was asked for.
    for (const int numButtons : { 0, 3, -1 })
    {
        alert.showDialog (numButtons, 4);
        EXPECT_FALSE (alert.isVisible()) << numButtons;
        EXPECT_EQ (topModal(), nullptr) << numButtons;
        EXPECT_EQ (alert.getIconIndex(), 1) << numButtons;
    }

    // With two buttons, OK sits at x 16 and CANCEL at x 179. With one button, OK moves to x 97,
    // which leaves 97 pixels to its left and 96 to its right in the 325-wide panel, and CANCEL is
    // hidden.
    const struct
    {
        int numButtons, icon;
        juce::Rectangle<int> ok;
        bool cancelShown;
    } cases[] = {
        { 2, 1, { 16, 307, 132, 51 }, true },
        { 1, 4, { 97, 307, 132, 51 }, false },
        { 2, 4, { 16, 307, 132, 51 }, true },
        { 1, 7, { 97, 307, 132, 51 }, false },
    };
    // The message is set once, and every showDialog below keeps it, with titleText_ at the same
    // bounds whatever the button count.
    alert.setMessage ("Something happened.");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.numButtons) + " buttons, icon " + std::to_string (c.icon));
        alert.showDialog (c.numButtons, c.icon);
        EXPECT_TRUE (alert.isVisible());
        EXPECT_EQ (topModal(), &alert);
        EXPECT_EQ (alert.getIconIndex(), c.icon);
        EXPECT_EQ (boundsOf (alert, "OK"), c.ok);
        EXPECT_EQ (isShown (alert, "CANCEL"), c.cancelShown);
        if (c.cancelShown)
        {
            EXPECT_EQ (boundsOf (alert, "CANCEL"), juce::Rectangle<int> (179, 307, 132, 51));
        }
        EXPECT_EQ (boundsOf (alert, "titleText_"), juce::Rectangle<int> (32, 136, 261, 181));
        EXPECT_EQ (childAs<juce::Label> (alert, "titleText_").getText(), "Something happened.");
    }

    // Either button closes it.
    for (const char* button : { "OK", "CANCEL" })
    {
        // Each round reopens the panel with two buttons so that CANCEL exists to be clicked.
        alert.showDialog (2, 1);
        childAs<juce::Button> (alert, button).triggerClick();
        // triggerClick posts the click, so the loop is pumped before the test checks that the
        // panel closed.
        pump (50);
        EXPECT_FALSE (alert.isVisible()) << button;
        EXPECT_EQ (topModal(), nullptr) << button;
    }
}

TEST (ZendraAlertComponent, AnInnerPanelTakesAndGivesBackItsParentsModalState)
{
    // The test runs once with the inner panel told that its parent is modal and once without. In
    // both runs the inner panel becomes top modal.
    for (const bool parentIsModal : { true, false })
    {
        SCOPED_TRACE (parentIsModal ? "parent is modal" : "parent not told");
        Window window;
        ZendraAlertComponent outer ("outer");
        ZendraAlertComponent inner ("inner");
        window.holdHidden (outer);
        outer.addChildComponent (inner);
        inner.setParentIsModal (parentIsModal);

        outer.showDialog (2, 1);
        ASSERT_EQ (topModal(), &outer);
        inner.showDialog (1, 4);
        EXPECT_EQ (topModal(), &inner);
        // isCurrentlyModal (false) asks whether outer is anywhere on the modal stack. Only a
        // parent flagged as modal is taken off the stack while the inner panel shows.
        EXPECT_EQ (outer.isCurrentlyModal (false), ! parentIsModal) << "a modal parent gives way";

        inner.hideDialog();
        // Outer is on top again in both runs, so hideDialog on the inner panel restores a parent
        // that gave way.
        EXPECT_EQ (topModal(), &outer);
        EXPECT_FALSE (inner.isVisible());
        outer.hideDialog();
        EXPECT_EQ (topModal(), nullptr);
    }
}

namespace
{
    /** The editor's overwrite panel over a preset folder holding Warm/Old.zspr. */
    struct OverwriteFixture : ::testing::Test, OldPresetFolder
    {
        // The processor starts on an unrelated path, so the tests can see whether a save makes the
        // overwritten file current.
        OverwriteFixture()
        {
            processor.setCurrentPresetPath ("Elsewhere.zspr");
            window.holdHidden (overwrite);
        }

        // This sets what the editor sets before asking: the target as a full path, the question
        // quoting the backslash-relative path, and two buttons with icon 1.
        void ask (const juce::String& target)
        {
            overwrite.targetPresetFile = target;
            overwrite.setMessage ("Are you sure you want to overwrite this preset?\n\n\"Warm\\Old.zspr\"");
            overwrite.showDialog (2, 1);
        }

        Window window;
        ZendraOverwriteComponent overwrite { "overwriteComponent_", &processor, &menu };
    };
} // namespace

TEST_F (OverwriteFixture, OkSavesOverTheFileAndCancelWritesNothing)
{
    ask (presets.file ("Warm/Old.zspr").getFullPathName());
    // CANCEL comes first: the file must stay as it was and the current path must not change.
    childAs<juce::Button> (overwrite, "CANCEL").triggerClick();
    pump (50);
    EXPECT_FALSE (overwrite.isVisible());
    EXPECT_EQ (presets.file ("Warm/Old.zspr").loadFileAsString(), oldText);
    EXPECT_EQ (processor.getCurrentPresetPath(), "Elsewhere.zspr");

    // The menu is marked modified so the later check on its text shows that a save clears the
    // mark.
    menu.markModified();
    ask (presets.file ("Warm/Old.zspr").getFullPathName());
    childAs<juce::Button> (overwrite, "OK").triggerClick();
    pump (50);
    EXPECT_FALSE (overwrite.isVisible());
    EXPECT_EQ (topModal(), nullptr);
    EXPECT_NE (presets.file ("Warm/Old.zspr").loadFileAsString(), oldText);
    EXPECT_FALSE (processor.isPresetFileModified (presets.file ("Warm/Old.zspr")));
    // The current path is stored relative to the preset folder with a backslash, even though the
    // target was given as a full path.
    EXPECT_EQ (processor.getCurrentPresetPath(), "Warm\\Old.zspr");
    EXPECT_EQ (menu.getText(), "Old") << "shown without the mark";
}

TEST_F (OverwriteFixture, AFailedSaveIsReportedAndNothingIsMadeCurrent)
{
    // A folder named Taken.zspr occupies the target path, so writing the preset there fails.
    presets.add ("Taken.zspr/");
    menu.setCurrentFile ("Warm\\Old.zspr");
    const auto target = presets.file ("Taken.zspr").getFullPathName();
    ask (target);
    // Calling the handler directly needs no pumping.
    overwrite.okButtonClicked();

    // On failure the same panel stays up as a one-button report with icon 4 that quotes the full
    // target path. Processor, menu and the blocking folder are left alone.
    EXPECT_TRUE (overwrite.isVisible());
    EXPECT_TRUE (overwrite.isReportingFailure());
    EXPECT_EQ (overwrite.getMessage(), "Couldn't save the preset\n\n\"" + target + "\"");
    EXPECT_EQ (overwrite.getIconIndex(), 4);
    EXPECT_FALSE (isShown (overwrite, "CANCEL"));
    EXPECT_EQ (processor.getCurrentPresetPath(), "Elsewhere.zspr");
    EXPECT_EQ (menu.getCurrentFile(), "Warm\\Old.zspr");
    EXPECT_TRUE (presets.file ("Taken.zspr").isDirectory());

    // OK on the report only closes it; the next question saves again.
    overwrite.okButtonClicked();
    EXPECT_FALSE (overwrite.isVisible());
    EXPECT_EQ (topModal(), nullptr);
    // A fresh question clears the failure state, so this OK saves normally.
    ask (presets.file ("Warm/Old.zspr").getFullPathName());
    EXPECT_FALSE (overwrite.isReportingFailure());
    overwrite.okButtonClicked();
    EXPECT_EQ (processor.getCurrentPresetPath(), "Warm\\Old.zspr");
}

TEST (ZendraOverwriteComponent, WithoutProcessorOrMenuItOnlyCloses)
{
    TempTree presets;
    Processor processor;
    ZendraPresetMenu menu ("presetMenu_");
    menu.setRootFolder (presets.path());
    Window window;

    // Each pair leaves out one of processor and menu. With either missing, OK closes the panel
    // without saving or reporting a failure.
    for (auto [p, m] : { std::pair<Processor*, ZendraPresetMenu*> { nullptr, &menu }, { &processor, nullptr } })
    {
        ZendraOverwriteComponent overwrite ("overwriteComponent_", p, m);
        window.holdHidden (overwrite);
        overwrite.targetPresetFile = presets.file ("New.zspr").getFullPathName();
        overwrite.showDialog (2, 1);
        overwrite.okButtonClicked();
        EXPECT_FALSE (overwrite.isVisible());
        EXPECT_FALSE (overwrite.isReportingFailure());
        EXPECT_FALSE (presets.file ("New.zspr").exists());
    }
}

} // namespace SOLMIRA_TEST_UNIT
