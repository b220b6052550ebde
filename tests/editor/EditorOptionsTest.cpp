/*
 * Tests the A/B switch and copy, the options menu's actions and the about screen. fillSets gives
 * sets A and B distinct values and preset files of their own, and leaves set A active. Button
 * clicks go through triggerClick, followed by a short run of the message loop. Results are read
 * from the host counters, the processor's flags, the preset menu text and the alert overlay. Menu
 * actions that open something are checked through the opened list. One test instead routes them to
 * openWithDesktop, with a shell script named xdg-open as the only program on PATH.
 */
#include "tests/editor/EditorTestSupport.h"
#include "processor/ProductInfo.h"
#include <csignal>
#include <cstdlib>

namespace SOLMIRA_TEST_UNIT {

// The A/B switch and copy, the options menu's other items and the about screen.

using EditorTest::EditorFixture;
using Processor = SolmiraHX2719AudioProcessor;

// Adds fillSets and two value sets to the editor fixture.
class EditorOptions : public EditorFixture
{
protected:
    /** Set A of the current program holds aValues, set B bValues, each with a preset path of its own. */
    void fillSets (const float (&aValues)[7], const float (&bValues)[7])
    {
        // Set B is filled first and set A last, so set A is active when this returns. Each set is
        // saved to its own file, and that file becomes the set's preset path.
        for (int set : { 1, 0 })
        {
            processor.selectABSet (set);
            for (int i = 0; i < Processor::numHostParameters; ++i)
                setParameter (i, set == 0 ? aValues[i] : bValues[i]);
            const auto path = juce::String (set == 0 ? "SetA.zspr" : "SetB.zspr");
            savePreset (path);
            processor.setCurrentPresetPath (path);
        }
    }

    // Every one of the seven values differs between aValues and bValues, so each switch between
    // the sets changes all seven parameters.
    static constexpr float aValues[7] = { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    static constexpr float bValues[7] = { 0.0f, 0.75f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f };
};

TEST_F (EditorOptions, TheABSwitchPushesTheOtherSetOnceAndShowsIt)
{
    // Runs both before and after prepareToPlay at 48 kHz with 256 samples, so the switch is
    // checked in both processor states.
    for (const bool prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "prepared" : "not prepared");
        if (prepared)
            processor.prepareToPlay (48000.0, 256);
        fillSets (aValues, bValues);
        openEditor();
        settle();
        auto& ab = widget<juce::Button> ("abButton_");
        // fillSets left set A active, so the switch starts off.
        ASSERT_FALSE (ab.getToggleState());

        // B: seven host notices, one display update, the menu shows B's own preset.
        host.reset();
        // triggerClick delivers the click asynchronously; the 20 ms dispatch loop lets it run
        // before the checks.
        ab.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (processor.getProgram (processor.getCurrentProgram()).getActiveChannel(), 1);
        for (int i = 0; i < Processor::numHostParameters; ++i)
            EXPECT_FLOAT_EQ (parameter (i), bValues[i]) << i;
        // Seven host notices, one per parameter, because all seven values differ between the sets.
        EXPECT_EQ (host.parameterChanges, 7);
        EXPECT_EQ (host.displayUpdates, 1);
        EXPECT_EQ (widget<ZendraPresetMenu> ("presetMenu_").getText(), "SetB");
        // The switch leaves processor.channelChanged false even though the active set changed.
        EXPECT_FALSE (processor.channelChanged);

        // One refresh, called directly, updates the switch image; the selector shows bValues[1] =
        // 0.75.
        editor->timerCallback();
        EXPECT_TRUE (ab.getToggleState());
        EXPECT_DOUBLE_EQ (widget<ZendraKnob> ("typeKnob_").getValue(), 0.75);
        EXPECT_EQ (widget<ZendraPresetMenu> ("presetMenu_").getText(), "SetB");

        // And back to A.
        host.reset();
        ab.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        for (int i = 0; i < Processor::numHostParameters; ++i)
            EXPECT_FLOAT_EQ (parameter (i), aValues[i]) << i;
        EXPECT_EQ (host.parameterChanges, 7);
        EXPECT_EQ (widget<ZendraPresetMenu> ("presetMenu_").getText(), "SetA");
        editor.reset();
    }
}

// After copying A onto B the values no longer change on a switch, but the preset path still
// follows the set.
TEST_F (EditorOptions, CopyThenSwitchChangesNoValueButShowsTheOtherSetsPreset)
{
    fillSets (aValues, bValues);
    openEditor();
    settle();

    host.reset();
    // With A active the copy writes A's values into set B; the host hears nothing and no processor
    // flag is raised.
    widget<juce::Button> ("abCopyButton_").triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (host.parameterChanges, 0);
    EXPECT_EQ (host.displayUpdates, 0);
    EXPECT_FALSE (processor.parametersChanged || processor.programChanged || processor.channelChanged);
    const auto& program = processor.getProgram (processor.getCurrentProgram());
    for (int i = 0; i < Processor::numHostParameters; ++i)
        EXPECT_FLOAT_EQ (program.getValue (1, i), aValues[i]) << i;

    // Switching to B now keeps A's values but takes SetB.zspr as the current path.
    widget<juce::Button> ("abButton_").triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    for (int i = 0; i < Processor::numHostParameters; ++i)
        EXPECT_FLOAT_EQ (parameter (i), aValues[i]) << i;
    EXPECT_EQ (processor.getCurrentPresetPath(), "SetB.zspr");
    editor->timerCallback();
    // SetB's file holds B's old values, so the menu marks it modified.
    EXPECT_EQ (widget<ZendraPresetMenu> ("presetMenu_").getText(), "SetB*");

    // With B active the copy goes the other way: B onto A.
    setParameter (Processor::toneIndex, 0.95f);
    // The copy now runs from B onto A, carrying the tone value of 0.95 that was just set on B.
    widget<juce::Button> ("abCopyButton_").triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FLOAT_EQ (program.getValue (0, Processor::toneIndex), 0.95f);
}

// The menu actions are checked first with nothing present, then with the preset folder and manual
// in place.
TEST_F (EditorOptions, TheMenuOpensTheFolderTheManualAndTheWebsiteOrSaysWhatIsMissing)
{
    openEditor();
    const auto manual = folders.manualFile();
    const auto folder = folders.presetFolder();
    // The preset folder is removed, and the manual file has not been created yet.
    folder.deleteRecursively();

    // Nothing there yet: no folder to open, and the manual is reported missing.
    editor->handleOptionMenuAction (SolmiraHX2719AudioProcessorEditor::goToPresetFolderItem);
    editor->handleOptionMenuAction (SolmiraHX2719AudioProcessorEditor::userManualItem);
    // Neither action reaches the opened list when its target is absent.
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_TRUE (widget<juce::Component> ("alert_").isVisible());
    // A missing manual raises the alert, with its full path in quotes.
    EXPECT_EQ (labelText ("alert_"), "User manual on: \"" + manual.getFullPathName() + "\" is not available.");
    widget<ZendraAlertComponent> ("alert_").hideDialog();

    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (manual.create());
    // 0, 6 and -1 must add nothing to opened and show neither the alert nor the save browser, as
    // the checks below require.
    for (const int item : { (int) SolmiraHX2719AudioProcessorEditor::goToPresetFolderItem,
                            (int) SolmiraHX2719AudioProcessorEditor::userManualItem,
                            (int) SolmiraHX2719AudioProcessorEditor::websiteItem, 0, 6, -1 })
        editor->handleOptionMenuAction (item);

    const juce::StringArray expected { folder.getFullPathName(), manual.getFullPathName(),
                                       SolmiraHX2719AudioProcessorEditor::websiteAddress };
    EXPECT_EQ (opened, expected);
    EXPECT_TRUE (juce::String (SolmiraHX2719AudioProcessorEditor::websiteAddress).startsWith ("https://www.example.com/"));
    EXPECT_FALSE (widget<juce::Component> ("alert_").isVisible());
    EXPECT_FALSE (widget<juce::Component> ("savePresetBrowser_").isVisible());
}

// Each case is run for each of the three menu targets.
TEST_F (EditorOptions, OpeningNeverWaitsForTheDesktopAndWhatCannotOpenIsReported)
{
    openEditor();
    // Routes menu targets to the real desktop opener instead of the opened list.
    editor->openExternally = [this] (const juce::String& target) { editor->openWithDesktop (target); };
    ASSERT_TRUE (folders.presetFolder().createDirectory());
    ASSERT_TRUE (folders.manualFile().create());

    // The only PATH is a folder of our own, holding a stand-in opener or none.
    const auto bin = folders.root.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto opener = bin.getChildFile ("xdg-open");
    const auto log = folders.root.getChildFile ("opened.txt");
    // PATH is saved and then set to the bin folder alone, so the only xdg-open found is the script
    // written below; the old value is restored at the end.
    const juce::String oldPath = std::getenv ("PATH");
    setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);

    struct Case
    {
        const char* what;
        const char* script; // null: no opener at all
        const char* reported; // part of the alert; null: none
    };
    // Each case pairs an xdg-open script (null means none is written) with a fragment of the
    // expected alert (null means no alert).
    const Case cases[] = {
        { "no opener on PATH", nullptr, "xdg-open was not found" },
        { "an opener that finds no application", "exit 3", "no application for it was found" },
        { "an opener that opens it", "exit 0", nullptr },
        { "an opener that waits for the application it started", "exec /bin/sleep 30", nullptr },
    };
    const std::pair<int, juce::String> items[] = {
        { SolmiraHX2719AudioProcessorEditor::goToPresetFolderItem, folders.presetFolder().getFullPathName() },
        { SolmiraHX2719AudioProcessorEditor::userManualItem, folders.manualFile().getFullPathName() },
        { SolmiraHX2719AudioProcessorEditor::websiteItem, SolmiraHX2719AudioProcessorEditor::websiteAddress },
    };
    auto& alert = widget<ZendraAlertComponent> ("alert_");

    for (const auto& c : cases)
    {
        for (const auto& [item, target] : items)
        {
            SCOPED_TRACE (c.what);
            SCOPED_TRACE (target);
            log.deleteFile();
            opener.deleteFile();
            if (c.script != nullptr)
            {
                // The script writes its own PID and its first argument to the log. With exec the
                // sleep keeps that PID, so the kill below reaches the waiting process.
                ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\necho \"$$ $1\" > '" + log.getFullPathName() + "'\n"
                                                     + c.script + "\n", false, false, "\n"));
                ASSERT_TRUE (opener.setExecutePermission (true));
            }

            // The stand-in that waits sleeps 30 s; the menu returns long before.
            const auto start = juce::Time::getMillisecondCounterHiRes();
            editor->handleOptionMenuAction (item);
            // The call must return within 10 s even though the waiting script sleeps for 30 s.
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0);

            // The opener ran with the target, or there was none to run.
            const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;
            // The script runs apart from the editor, so the log is polled until it has content or
            // the 20 s deadline passes.
            while (c.script != nullptr && log.loadFileAsString().isEmpty() && juce::Time::getMillisecondCounterHiRes() < deadline)
                juce::Thread::sleep (10);
            const auto line = log.loadFileAsString().trim();
            if (c.script != nullptr)
            {
                // The text after the first space is the argument the script received, which must
                // be the target itself.
                EXPECT_EQ (line.fromFirstOccurrenceOf (" ", false, false), target);
            }

            // An opener that ends with an error is reported when the refresh sees it end.
            while (c.reported != nullptr && ! alert.isVisible() && juce::Time::getMillisecondCounterHiRes() < deadline)
            {
                // Only the refresh notices that the script has ended, so it is ticked until the
                // alert appears.
                editor->timerCallback();
                juce::Thread::sleep (10);
            }
            // Five more refreshes, so an alert that should not appear has time to show up before
            // the check.
            for (int tick = 0; tick < 5; ++tick)
            {
                editor->timerCallback();
                juce::Thread::sleep (10);
            }
            EXPECT_EQ (alert.isVisible(), c.reported != nullptr);
            if (c.reported != nullptr)
            {
                // The alert quotes the target and says it could not be opened, followed by the
                // cause.
                EXPECT_TRUE (labelText ("alert_").startsWith ("\"" + target + "\"\ncould not be opened: ")) << labelText ("alert_");
                EXPECT_TRUE (labelText ("alert_").contains (c.reported)) << labelText ("alert_");
            }
            alert.hideDialog();

            // The waiting opener is stopped here; one that is stopped opened nothing, and says so.
            if (juce::String (c.script) == "exec /bin/sleep 30")
            {
                // The PID before the first space in the log is the sleeping process; SIGKILL ends
                // it.
                ASSERT_EQ (kill (line.upToFirstOccurrenceOf (" ", false, false).getIntValue(), SIGKILL), 0);
                while (! alert.isVisible() && juce::Time::getMillisecondCounterHiRes() < deadline)
                {
                    editor->timerCallback();
                    juce::Thread::sleep (10);
                }
                // An opener killed before it finished is reported as stopped.
                EXPECT_TRUE (labelText ("alert_").contains ("stopped")) << labelText ("alert_");
                alert.hideDialog();
            }
        }
    }
    // Restores the PATH saved at the start.
    setenv ("PATH", oldPath.toRawUTF8(), 1);
}

// The options menu is dismissed once with its editor still open and once after the editor has been
// closed.
TEST_F (EditorOptions, TheOptionsMenuClosedAfterItsEditorDoesNothing)
{
    for (const bool closeEditorFirst : { false, true })
    {
        openEditor();
        juce::Component window;
        window.setSize (325, 454);
        window.addAndMakeVisible (*editor);
        // The editor sits inside a window on the desktop, so the popup menu has somewhere to
        // appear.
        window.addToDesktop (0);

        editor->showOptionsMenu();
        // 50 ms of the message loop lets the popup menu actually open.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        if (closeEditorFirst)
            editor.reset();

        // Dismissed: the callback runs with 0, into an editor that may be gone.
        juce::PopupMenu::dismissAllActiveMenus();
        // Lets the menu's callback run with result 0 before the checks.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (opened.isEmpty());
        // editor is null when it was closed first; otherwise no alert may have appeared.
        if (editor != nullptr)
        {
            EXPECT_FALSE (widget<juce::Component> ("alert_").isVisible());
            // Removed from the window before deletion, so the window does not keep a child that
            // has been deleted.
            window.removeChildComponent (editor.get());
            editor.reset();
        }
    }
}

TEST_F (EditorOptions, TheAboutScreenShowsTheVersionAndClosesOnAClick)
{
    openEditor();
    // Clicked asynchronously like the other buttons, then given 20 ms of the message loop.
    widget<juce::Button> ("aboutShowButton_").triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    auto& about = widget<ZendraSplashScreen> ("aboutContainer_");
    EXPECT_TRUE (about.isVisible());
    // The about screen opens as a modal overlay.
    EXPECT_TRUE (about.isCurrentlyModal());
    // The label shows the product version followed by " (64bit)".
    EXPECT_EQ (labelText ("aboutContainer_"), juce::String (ProductInfo::version) + " (64bit)");

    // hideDialog both hides the screen and ends its modal state.
    about.hideDialog();
    EXPECT_FALSE (about.isVisible());
    EXPECT_FALSE (about.isCurrentlyModal());
}

} // namespace SOLMIRA_TEST_UNIT
