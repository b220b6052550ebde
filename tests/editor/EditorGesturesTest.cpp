#include "tests/editor/EditorTestSupport.h"
#include "tests/support/HostCallRecorder.h"

namespace SOLMIRA_TEST_UNIT {

// Every edit on the editor reaches the host as exactly one edit gesture on
// its parameter, with its value changes inside: a knob's press to release, a
// reset, a wheel step, a click; the editor's preset loads and A/B switch one
// per changed value. Mouse events are handed to the widgets directly; the
// user-level test makes the same gestures with real pointer events.

using EditorTest::EditorFixture;
using Processor = SolmiraHX2719AudioProcessor;

namespace
{
    constexpr int numParameters = Processor::numHostParameters;

    /** A mouse event over c at offset from its centre (a press's own position
        is its centre); eventMs apart for events the widget must tell apart. */
    juce::MouseEvent pointer (juce::Component& c, juce::Point<float> offset, juce::ModifierKeys modifiers, int clicks,
                              int eventMs = 0)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> centre = c.getLocalBounds().getCentre().toFloat();
        const auto when = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (eventMs);
        return juce::MouseEvent (source, centre + offset, modifiers, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, when, centre, when, clicks, offset != juce::Point<float>());
    }

    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };

    /** A press, moves up by the given pixels in turn, and the release. */
    void drag (juce::Component& c, std::initializer_list<float> ups)
    {
        c.mouseDown (pointer (c, {}, left, 1));
        for (const float up : ups)
            c.mouseDrag (pointer (c, { 0.0f, -up }, left, 1));
        c.mouseUp (pointer (c, { 0.0f, -*(ups.end() - 1) }, {}, 1));
    }

    /** A double-click as the framework delivers it: two presses and releases,
        the second press followed by the double-click. */
    void doubleClick (juce::Component& c)
    {
        c.mouseDown (pointer (c, {}, left, 1));
        c.mouseUp (pointer (c, {}, {}, 1));
        c.mouseDown (pointer (c, {}, left, 2));
        c.mouseDoubleClick (pointer (c, {}, left, 2));
        c.mouseUp (pointer (c, {}, {}, 2));
    }

    void altClick (juce::Component& c)
    {
        c.mouseDown (pointer (c, {}, juce::ModifierKeys (juce::ModifierKeys::altModifier | left.getRawFlags()), 1));
        c.mouseUp (pointer (c, {}, juce::ModifierKeys::altModifier, 1));
    }

    void wheelStep (juce::Component& c, int eventMs)
    {
        juce::MouseWheelDetails wheel;
        wheel.deltaX = 0.0f;
        wheel.deltaY = 0.1f;
        wheel.isReversed = false;
        wheel.isSmooth = false;
        wheel.isInertial = false;
        c.mouseWheelMove (pointer (c, {}, {}, 0, eventMs), wheel);
    }

    void clickAndWait (juce::Button& b)
    {
        b.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** Exactly `count` gestures on parameter index and none on any other, every change inside one. */
    void expectGestures (const HostCallRecorder& recorder, int index, int count, const std::string& what)
    {
        for (int i = 0; i < numParameters; ++i)
        {
            EXPECT_EQ (recorder.begins[(size_t) i], i == index ? count : 0) << what << ", parameter " << i;
            EXPECT_EQ (recorder.ends[(size_t) i], i == index ? count : 0) << what << ", parameter " << i;
        }
        EXPECT_EQ (recorder.outsideGesture, 0) << what;
        EXPECT_EQ (recorder.unbalanced, 0) << what;
        EXPECT_FALSE (recorder.anyGestureOpen()) << what;
    }
} // namespace

using EditorGestures = EditorFixture;

TEST_F (EditorGestures, EachKnobEditIsOneGesture)
{
    struct Edit
    {
        const char* name;
        std::function<void (juce::Component&)> make;
        int gestures;
        int changes; // at least
    };
    const Edit edits[] = {
        { "drag", [] (juce::Component& c) { drag (c, { 5.0f, 12.0f, 20.0f, 30.0f }); }, 1, 4 },
        { "press without a move", [] (juce::Component& c) { drag (c, { 0.0f }); }, 0, 0 },
        { "double-click back to the middle", doubleClick, 1, 1 },
        { "Alt-click back to the middle", altClick, 1, 1 },
        { "three wheel steps",
          [] (juce::Component& c)
          {
              for (int step = 0; step < 3; ++step)
                  wheelStep (c, 100 * (step + 1));
          },
          3, 3 },
    };
    const std::pair<const char*, int> knobs[] = { { "reverbKnob_", Processor::reverbIndex },
                                                  { "toneKnob_", Processor::toneIndex },
                                                  { "wetLevelKnob_", Processor::wetLevelIndex },
                                                  { "dryLevelKnob_", Processor::dryLevelIndex } };
    openEditor();
    settle();

    for (const auto& [name, index] : knobs)
    {
        auto& knob = widget<ZendraKnob> (name);
        for (const auto& edit : edits)
        {
            const std::string what = std::string (name) + ", " + edit.name;
            // Away from the middle, so a reset changes the value.
            knob.setValue (0.3, juce::sendNotificationSync);
            const float before = parameter (index);

            HostCallRecorder recorder (processor);
            edit.make (knob);

            expectGestures (recorder, index, edit.gestures, what);
            EXPECT_GE (recorder.changes[(size_t) index], edit.changes) << what;
            EXPECT_EQ (recorder.changes[(size_t) index] > 0, parameter (index) != before) << what;
            EXPECT_FLOAT_EQ (parameter (index), (float) knob.getValue()) << what;
        }
    }
}

TEST_F (EditorGestures, TheTypeSelectorItsHotSpotsAndTheSwitchesAreOneGestureEach)
{
    openEditor();
    settle();
    auto& selector = widget<ZendraKnob> ("typeKnob_");

    {
        // Up across two positions from ROOM: one gesture, two values.
        HostCallRecorder recorder (processor);
        drag (selector, { 40.0f, 80.0f, 140.0f });
        expectGestures (recorder, Processor::reverbTypeIndex, 1, "selector dragged");
        EXPECT_GE (recorder.changes[(size_t) Processor::reverbTypeIndex], 2);
        EXPECT_GT (parameter (Processor::reverbTypeIndex), 0.25f);
    }

    for (const int type : { 2, 2, 0, 4 })
    {
        const bool changes = parameter (Processor::reverbTypeIndex) != (float) type / 4.0f;
        HostCallRecorder recorder (processor);
        clickAndWait (widget<Zendra2StateKickButton> ("type" + juce::String (type + 1) + "ShortcutButton_"));
        expectGestures (recorder, Processor::reverbTypeIndex, changes ? 1 : 0, "hot spot " + std::to_string (type));
        EXPECT_FLOAT_EQ (parameter (Processor::reverbTypeIndex), (float) type / 4.0f);
    }

    const std::pair<const char*, int> switches[] = { { "bypassButton_", Processor::onBypassIndex },
                                                     { "stereoOnButton_", Processor::stereoOnIndex } };
    for (const auto& [name, index] : switches)
    {
        for (int click = 0; click < 2; ++click)
        {
            HostCallRecorder recorder (processor);
            clickAndWait (widget<juce::Button> (name));
            expectGestures (recorder, index, 1, name);
            EXPECT_EQ (recorder.changes[(size_t) index], 1) << name;
        }
    }
}

TEST_F (EditorGestures, PresetLoadsAndTheABSwitchAreOneGesturePerChangedValueTheCopyNone)
{
    // One preset that differs from the initial values in the reverb and the tone only.
    setParameter (Processor::reverbIndex, 0.2f);
    setParameter (Processor::toneIndex, 0.8f);
    savePreset ("Only.zspr");
    setParameter (Processor::reverbIndex, 0.5f);
    setParameter (Processor::toneIndex, 0.5f);
    openEditor();
    settle();

    const auto expectOnly = [] (const HostCallRecorder& recorder, std::initializer_list<int> changed, const char* what)
    {
        for (int i = 0; i < numParameters; ++i)
        {
            const int expected = std::find (changed.begin(), changed.end(), i) != changed.end() ? 1 : 0;
            EXPECT_EQ (recorder.begins[(size_t) i], expected) << what << ", parameter " << i;
            EXPECT_EQ (recorder.ends[(size_t) i], expected) << what << ", parameter " << i;
            EXPECT_EQ (recorder.changes[(size_t) i], expected) << what << ", parameter " << i;
        }
        EXPECT_EQ (recorder.outsideGesture, 0) << what;
        EXPECT_EQ (recorder.underLock, 0) << what;
        EXPECT_EQ (recorder.whileSuspended, 0) << what;
    };

    {
        HostCallRecorder recorder (processor);
        editor->loadNextPreset();
        ASSERT_EQ (processor.getCurrentPresetPath(), "Only.zspr");
        expectOnly (recorder, { Processor::reverbIndex, Processor::toneIndex }, "next preset");
        EXPECT_EQ (recorder.displayUpdates, 1);
    }
    {
        // Set B still holds the initial values.
        HostCallRecorder recorder (processor);
        clickAndWait (widget<juce::Button> ("abButton_"));
        expectOnly (recorder, { Processor::reverbIndex, Processor::toneIndex }, "A/B switch");
    }
    {
        HostCallRecorder recorder (processor);
        clickAndWait (widget<juce::Button> ("abCopyButton_"));
        expectOnly (recorder, {}, "copy");
    }
    {
        // The same preset again over the values it holds: nothing to tell.
        HostCallRecorder recorder (processor);
        editor->loadNextPreset();
        editor->loadPreviousPreset();
        expectOnly (recorder, { Processor::reverbIndex, Processor::toneIndex }, "the preset over set B's initial values");
    }
}

TEST_F (EditorGestures, AGestureOpenWhenTheEditorClosesIsEnded)
{
    openEditor();
    settle();
    HostCallRecorder recorder (processor);
    auto& knob = widget<ZendraKnob> ("wetLevelKnob_");
    knob.mouseDown (pointer (knob, {}, left, 1));
    knob.mouseDrag (pointer (knob, { 0.0f, -30.0f }, left, 1));
    ASSERT_TRUE (recorder.open[(size_t) Processor::wetLevelIndex]);

    editor.reset();
    expectGestures (recorder, Processor::wetLevelIndex, 1, "closed during a drag");
}

} // namespace SOLMIRA_TEST_UNIT
