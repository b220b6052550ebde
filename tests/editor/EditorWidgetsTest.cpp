#include "tests/editor/EditorTestSupport.h"

namespace SOLMIRA_TEST_UNIT {

// Each widget writes its own parameter from its callback, and the host is
// told exactly when a value changes.

using EditorTest::EditorFixture;
using Processor = SolmiraHX2719AudioProcessor;

namespace
{
    juce::MouseEvent mouseEvent (juce::Component& c, juce::ModifierKeys modifiers, int clicks)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> centre = c.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, centre, modifiers, juce::MouseInputSource::defaultPressure,
                                 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, centre, now, clicks, false);
    }

    void doubleClick (juce::Component& c)
    {
        c.mouseDoubleClick (mouseEvent (c, juce::ModifierKeys::leftButtonModifier, 2));
    }

    void altClick (juce::Component& c)
    {
        c.mouseDown (mouseEvent (c, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier), 1));
    }

    void clickAndWait (juce::Button& b)
    {
        // A click as the framework delivers it: posted, then run by the message loop.
        b.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
} // namespace

using EditorWidgets = EditorFixture;

TEST_F (EditorWidgets, EachKnobWritesItsParameterAndDoubleClickReturnsToTheMiddle)
{
    struct Case
    {
        const char* knob;
        int index;
    };
    const Case cases[] = { { "reverbKnob_", Processor::reverbIndex },
                           { "toneKnob_", Processor::toneIndex },
                           { "wetLevelKnob_", Processor::wetLevelIndex },
                           { "dryLevelKnob_", Processor::dryLevelIndex } };
    openEditor();
    settle();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        auto& knob = widget<ZendraKnob> (c.knob);

        host.reset();
        knob.setValue (0.8, juce::sendNotificationSync);
        EXPECT_NEAR (parameter (c.index), 0.8f, 1e-5f);
        EXPECT_EQ (host.parameterChanges, 1);
        EXPECT_EQ (host.lastIndex, c.index);

        // The other knobs and the type are untouched.
        for (int i = Processor::reverbIndex; i < Processor::numHostParameters; ++i)
        {
            if (i != c.index)
            {
                EXPECT_FLOAT_EQ (parameter (i), i < c.index ? 0.8f : 0.5f) << i;
            }
        }

        host.reset();
        doubleClick (knob);
        EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
        EXPECT_FLOAT_EQ (parameter (c.index), 0.5f);
        EXPECT_EQ (host.parameterChanges, 1);

        // Alt-click is the framework's other way to the same reset.
        knob.setValue (0.3, juce::sendNotificationSync);
        host.reset();
        altClick (knob);
        EXPECT_FLOAT_EQ (parameter (c.index), 0.5f);
        EXPECT_EQ (host.parameterChanges, 1);
        knob.setValue (0.8, juce::sendNotificationSync);
    }
}

TEST_F (EditorWidgets, AKnobMovedToTheValueItsParameterHoldsSendsNothing)
{
    openEditor();
    settle();
    auto& knob = widget<ZendraKnob> ("toneKnob_");

    // The parameter moved (automation) since the last refresh; the knob still shows the old value.
    setParameter (Processor::toneIndex, 0.7f);
    host.reset();
    knob.setValue (0.7, juce::sendNotificationSync);
    EXPECT_EQ (host.parameterChanges, 0);
    EXPECT_FLOAT_EQ (parameter (Processor::toneIndex), 0.7f);
}

TEST_F (EditorWidgets, TheSelectorAndTheShortcutsChooseTheTypeWithoutAReset)
{
    openEditor();
    settle();
    auto& selector = widget<ZendraKnob> ("typeKnob_");
    const float typeValue[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }; // normalised choice index

    // Selector positions, including values between steps, which it snaps to.
    const std::pair<double, int> positions[] = { { 1.0, 4 }, { 0.25, 1 }, { 0.7, 3 }, { 0.0, 0 }, { 0.5, 2 } };
    for (const auto& [position, type] : positions)
    {
        selector.setValue (position, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter (Processor::reverbTypeIndex), typeValue[type]) << position;
    }

    // No double-click reset on the selector.
    selector.setValue (1.0, juce::sendNotificationSync);
    host.reset();
    doubleClick (selector);
    EXPECT_DOUBLE_EQ (selector.getValue(), 1.0);
    EXPECT_EQ (host.parameterChanges, 0);

    // Each printed type name is a shortcut; choosing the type already set tells nobody.
    for (int type : { 2, 0, 4, 1, 3 })
    {
        auto& shortcut = widget<Zendra2StateKickButton> ("type" + juce::String (type + 1) + "ShortcutButton_");
        host.reset();
        clickAndWait (shortcut);
        EXPECT_FLOAT_EQ (parameter (Processor::reverbTypeIndex), typeValue[type]) << type;
        EXPECT_EQ (host.parameterChanges, 1) << type;

        host.reset();
        clickAndWait (shortcut);
        EXPECT_EQ (host.parameterChanges, 0) << type;
    }

    // The selector follows on the next tick.
    editor->timerCallback();
    EXPECT_DOUBLE_EQ (selector.getValue(), 0.75);
    EXPECT_EQ (selector.getFrameIndex(), 3);
}

TEST_F (EditorWidgets, TheFootswitchAndTheStereoSwitchWriteTheirParameters)
{
    struct Case
    {
        const char* button;
        int index;
        float initial;
    };
    const Case cases[] = { { "bypassButton_", Processor::onBypassIndex, 1.0f },
                           { "stereoOnButton_", Processor::stereoOnIndex, 0.0f } };
    openEditor();
    settle();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        auto& button = widget<juce::Button> (c.button);
        ASSERT_FLOAT_EQ (parameter (c.index), c.initial);
        EXPECT_EQ (button.getToggleState(), c.initial >= 0.5f);

        for (int click = 1; click <= 3; ++click)
        {
            host.reset();
            clickAndWait (button);
            const float expected = (click % 2 == 1) ? 1.0f - c.initial : c.initial;
            EXPECT_FLOAT_EQ (parameter (c.index), expected) << "click " << click;
            EXPECT_EQ (host.parameterChanges, 1) << "click " << click;
        }

        // The parameter moved to the switch's next state since the last refresh: a click writes nothing.
        setParameter (c.index, c.initial);
        host.reset();
        clickAndWait (button);
        EXPECT_EQ (host.parameterChanges, 0);
        EXPECT_FLOAT_EQ (parameter (c.index), c.initial);

        // The refresh sets the switch from the parameter and fires no click.
        setParameter (c.index, 1.0f - c.initial);
        host.reset();
        editor->timerCallback();
        EXPECT_EQ (button.getToggleState(), c.initial < 0.5f);
        EXPECT_EQ (host.parameterChanges, 0);
        setParameter (c.index, c.initial);
        editor->timerCallback();
    }
}

} // namespace SOLMIRA_TEST_UNIT
