#include "tests/editor/EditorTestSupport.h"
#include <thread>

namespace SOLMIRA_TEST_UNIT {

// The refresh tick: widgets follow automation, program changes and the A/B
// set through the processor's flags; the preset menu is resynchronised on
// three ticks after each program change.

using EditorTest::EditorFixture;
using Processor = SolmiraHX2719AudioProcessor;

namespace
{
    struct Shown
    {
        bool on, stereo;
        double type, reverb, tone, wet, dry;
    };
} // namespace

class EditorRefresh : public EditorFixture
{
protected:
    Shown shown() const
    {
        return { widget<juce::Button> ("bypassButton_").getToggleState(),
                 widget<juce::Button> ("stereoOnButton_").getToggleState(),
                 widget<ZendraKnob> ("typeKnob_").getValue(),
                 widget<ZendraKnob> ("reverbKnob_").getValue(),
                 widget<ZendraKnob> ("toneKnob_").getValue(),
                 widget<ZendraKnob> ("wetLevelKnob_").getValue(),
                 widget<ZendraKnob> ("dryLevelKnob_").getValue() };
    }

    void expectShowsParameters() const
    {
        const auto s = shown();
        EXPECT_EQ (s.on, parameter (Processor::onBypassIndex) >= 0.5f);
        EXPECT_EQ (s.stereo, parameter (Processor::stereoOnIndex) >= 0.5f);
        EXPECT_DOUBLE_EQ (s.type, parameter (Processor::reverbTypeIndex));
        EXPECT_NEAR (s.reverb, parameter (Processor::reverbIndex), 1e-5);
        EXPECT_NEAR (s.tone, parameter (Processor::toneIndex), 1e-5);
        EXPECT_NEAR (s.wet, parameter (Processor::wetLevelIndex), 1e-5);
        EXPECT_NEAR (s.dry, parameter (Processor::dryLevelIndex), 1e-5);
    }

    juce::String presetName() const { return widget<ZendraPresetMenu> ("presetMenu_").getText(); }

    /** Init.zspr with the processor's initial values, as the factory set has it. */
    void installInit() { savePreset ("Init.zspr"); }
};

TEST_F (EditorRefresh, AutomationOfAnyParameterReachesEveryWidgetAndMarksThePresetWhileItDiffers)
{
    installInit();
    openEditor();
    settle();
    ASSERT_EQ (presetName(), "Init");

    struct Case
    {
        int index;
        float value;
    };
    const Case cases[] = { { Processor::onBypassIndex, 0.0f }, { Processor::reverbTypeIndex, 0.5f },
                           { Processor::stereoOnIndex, 1.0f }, { Processor::reverbIndex, 0.1f },
                           { Processor::toneIndex, 0.9f },     { Processor::wetLevelIndex, 0.25f },
                           { Processor::dryLevelIndex, 0.75f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        const float before = parameter (c.index);
        setParameter (c.index, c.value);
        editor->timerCallback();
        expectShowsParameters();
        EXPECT_EQ (presetName(), "Init*");

        // Back at the stored value, the mark goes: it shows exactly while the values differ.
        setParameter (c.index, before);
        editor->timerCallback();
        expectShowsParameters();
        EXPECT_EQ (presetName(), "Init");
    }

    // A tick without a flag changes nothing, even a widget moved behind its back.
    widget<ZendraKnob> ("toneKnob_").setValue (0.2, juce::dontSendNotification);
    editor->timerCallback();
    EXPECT_DOUBLE_EQ (widget<ZendraKnob> ("toneKnob_").getValue(), 0.2);
}

TEST_F (EditorRefresh, AHostEchoingTheValuesOfALoadInAnyOrderLeavesNoMark)
{
    // A host (JUCE's VST3 host among them) reports the loaded values back
    // after its next audio block: the same values, as parameter notices.
    installInit();
    const float snare[] = { 1.0f, 0.5f, 1.0f, 0.35f, 0.65f, 0.3f, 0.8f };
    for (int i = 0; i < Processor::numHostParameters; ++i)
        setParameter (i, snare[i]);
    savePreset ("Snare Plate.zspr");
    for (int i = 0; i < Processor::numHostParameters; ++i)
        setParameter (i, processor.getParameters()[i]->getDefaultValue());
    processor.setCurrentPresetPath ("Init.zspr");
    openEditor();
    settle();
    ASSERT_EQ (presetName(), "Init");

    const auto echo = [this] (int index)
    {
        auto* p = processor.getParameters()[index];
        p->setValueNotifyingHost (p->getValue());
        EXPECT_TRUE (processor.parametersChanged) << "the editor hears of the notice";
    };
    const auto echoAll = [&] (bool reversed)
    {
        for (int n = 0; n < Processor::numHostParameters; ++n)
            echo (reversed ? Processor::numHostParameters - 1 - n : n);
    };
    const auto ticks = [this] (int n)
    {
        for (int tick = 0; tick < n; ++tick)
            editor->timerCallback();
    };

    const std::pair<const char*, std::function<void()>> hosts[] = {
        { "echo before the first tick", [&] { echoAll (false); ticks (4); } },
        { "echo after the first tick", [&] { ticks (1); echoAll (false); ticks (3); } },
        { "echo after the resynchronisation, reversed", [&] { ticks (4); echoAll (true); ticks (2); } },
        { "one notice per tick", [&] { for (int i = 0; i < Processor::numHostParameters; ++i) { echo (i); ticks (1); } } },
        { "echo from the audio thread between ticks", [&]
          {
              ticks (1);
              std::thread audio ([&] { echoAll (true); });
              audio.join();
              ticks (3);
          } },
    };
    for (const bool startMarked : { false, true })
    {
        for (const auto& [what, host] : hosts)
        {
            SCOPED_TRACE (what);
            SCOPED_TRACE (startMarked ? "the shown preset was marked" : "the shown preset was not marked");
            if (startMarked)
            {
                setParameter (Processor::wetLevelIndex, 0.05f);
                ticks (1);
                ASSERT_TRUE (presetName().endsWith ("*"));
            }

            // Init and Snare Plate in turn.
            editor->loadNextPreset();
            const auto name = processor.getCurrentPresetPath().upToLastOccurrenceOf (".", false, false);
            host();
            EXPECT_EQ (presetName(), name);
            EXPECT_FALSE (widget<ZendraPresetMenu> ("presetMenu_").isModified());
        }
    }

    // A real edit marks it, and editing back to the preset's value takes the mark away.
    const auto name = presetName();
    const float tone = parameter (Processor::toneIndex);
    setParameter (Processor::toneIndex, tone + 0.125f);
    ticks (1);
    EXPECT_EQ (presetName(), name + "*");
    echoAll (false);
    ticks (1);
    EXPECT_EQ (presetName(), name + "*") << "repeating the edited values keeps the mark";
    setParameter (Processor::toneIndex, tone);
    ticks (1);
    EXPECT_EQ (presetName(), name);
}

TEST_F (EditorRefresh, AProgramFlagAloneWaitsForAParameterChange)
{
    installInit();
    savePreset ("Other.zspr");
    openEditor();
    settle();
    ASSERT_EQ (presetName(), "Init");

    processor.setCurrentPresetPath ("Other.zspr");
    processor.programChanged = true;
    for (int tick = 0; tick < 3; ++tick)
        editor->timerCallback();
    EXPECT_EQ (presetName(), "Init");
    EXPECT_TRUE (processor.programChanged);

    processor.parametersChanged = true;
    editor->timerCallback();
    EXPECT_EQ (presetName(), "Other");
    EXPECT_FALSE (processor.programChanged);
    EXPECT_FALSE (processor.parametersChanged);
}

TEST_F (EditorRefresh, AHostProgramChangeShowsTheNewProgramItsSetAndItsPreset)
{
    installInit();
    auto& p = processor;

    // Program 3 is on set B, with values and a preset of its own that matches them.
    p.setCurrentProgram (3);
    p.selectABSet (1);
    const float values[] = { 0.0f, 1.0f, 1.0f, 0.2f, 0.3f, 0.4f, 0.6f };
    for (int i = 0; i < Processor::numHostParameters; ++i)
        setParameter (i, values[i]);
    savePreset ("Shimmer/Wide.zspr");
    p.setCurrentPresetPath ("Shimmer\\Wide.zspr");
    p.setCurrentProgram (0);

    openEditor();
    settle();
    ASSERT_FALSE (widget<juce::Button> ("abButton_").getToggleState());

    p.setCurrentProgram (3);
    editor->timerCallback();
    expectShowsParameters();
    EXPECT_DOUBLE_EQ (shown().type, 1.0);
    EXPECT_TRUE (widget<juce::Button> ("abButton_").getToggleState());
    EXPECT_EQ (presetName(), "Wide");
    EXPECT_FALSE (p.channelChanged || p.programChanged || p.parametersChanged);

    // Back to program 0 on set A, whose values differ from program 3's preset.
    p.setCurrentProgram (0);
    editor->timerCallback();
    EXPECT_FALSE (widget<juce::Button> ("abButton_").getToggleState());
    EXPECT_EQ (presetName(), "Init");
}

TEST_F (EditorRefresh, ThePresetMenuIsSetAgainOnThreeTicksAfterOpeningAndAfterAProgramChange)
{
    installInit();
    savePreset ("Later.zspr");

    // The processor's preset path changes without a flag before tick k; the
    // menu follows only while its resynchronisation runs (ticks 1 to 3).
    for (const bool afterProgramChange : { false, true })
    {
        for (int k = 1; k <= 5; ++k)
        {
            SCOPED_TRACE ((afterProgramChange ? "after a program change, tick " : "after opening, tick ") + std::to_string (k));
            processor.setCurrentPresetPath ("Init.zspr");
            openEditor();
            if (afterProgramChange)
            {
                settle();
                processor.setCurrentProgram (0);
            }

            for (int tick = 1; tick <= 5; ++tick)
            {
                if (tick == k)
                    processor.setCurrentPresetPath ("Later.zspr");
                editor->timerCallback();
            }
            EXPECT_EQ (presetName(), k <= 3 ? "Later" : "Init");
            editor.reset();
        }
    }
}

TEST_F (EditorRefresh, AFlagRaisedWhileARefreshRunsIsNotLost)
{
    installInit();
    openEditor();
    settle();

    // Another thread (a host restoring its state) holds the processor's lock
    // that the refresh waits for when it asks for the preset path, and sets a
    // parameter meanwhile: after the refresh has read the knobs, before it ends.
    processor.programChanged = true;
    setParameter (Processor::toneIndex, 0.1f);

    std::atomic<bool> holding { false };
    std::thread restore ([&]
    {
        const juce::ScopedLock lock (processor.getResyncLock());
        holding = true;
        juce::Thread::sleep (100); // the message thread is now inside its refresh
        setParameter (Processor::reverbIndex, 0.9f);
    });
    while (! holding)
        std::this_thread::yield();

    editor->timerCallback();
    restore.join();

    EXPECT_NEAR (widget<ZendraKnob> ("toneKnob_").getValue(), 0.1, 1e-5);
    EXPECT_TRUE (processor.parametersChanged) << "the second change was cleared unseen";
    editor->timerCallback();
    EXPECT_NEAR (widget<ZendraKnob> ("reverbKnob_").getValue(), 0.9, 1e-5);
}

} // namespace SOLMIRA_TEST_UNIT
