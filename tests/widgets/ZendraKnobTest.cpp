/*
 * Checks how the frame-strip knob picks and draws a frame: the frame nearest the value's position
 * in its range, scaled into any bounds, unchanged when disabled, and nothing at all without a
 * usable image. Each case renders the knob and compares its pixels with the frame cut from the
 * same strip.
 */
#include "tests/widgets/ImageWidgetTestSupport.h"
#include "widgets/ZendraKnob.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ImageWidgetTestSupport;

TEST (ZendraKnob, ValueChoosesTheNearestFrame)
{
    const struct
    {
        int numFrames;
        double minimum, maximum, interval, value;
        int expectedFrame;
    } cases[] = {
        // The editor's 101-frame knobs: each frame centred on its own value.
        { 101, 0.0, 1.0, 0.00001, 0.0, 0 },
        { 101, 0.0, 1.0, 0.00001, 0.004, 0 },
        { 101, 0.0, 1.0, 0.00001, 0.006, 1 },
        { 101, 0.0, 1.0, 0.00001, 0.5, 50 },
        { 101, 0.0, 1.0, 0.00001, 0.994, 99 },
        { 101, 0.0, 1.0, 0.00001, 0.996, 100 },
        { 101, 0.0, 1.0, 0.00001, 1.0, 100 },
        // The five-position type selector.
        { 5, 0.0, 1.0, 0.25, 0.0, 0 },
        { 5, 0.0, 1.0, 0.25, 0.25, 1 },
        { 5, 0.0, 1.0, 0.25, 0.75, 3 },
        { 5, 0.0, 1.0, 0.25, 1.0, 4 },
        // Another range: frames follow the proportion of the range.
        { 5, -10.0, 10.0, 0.0, -10.0, 0 },
        { 5, -10.0, 10.0, 0.0, -5.0, 1 },
        { 5, -10.0, 10.0, 0.0, 0.0, 2 },
        { 5, -10.0, 10.0, 0.0, 10.0, 4 },
        { 1, 0.0, 1.0, 0.0, 0.7, 0 },
    };

    // The expected frames fit the value's proportion of the range times (frames − 1), rounded to
    // nearest. For 101 frames, 0.006 gives 0.6, so frame 1, and 0.994 gives 99.4, so frame 99.
    // With a range of −10 to 10, −5 is a quarter of the way, so 0.25 × 4 gives frame 1. A single
    // frame always gives 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.numFrames << " frames, range " << c.minimum << " to "
                                         << c.maximum << ", value " << c.value);
        ZendraKnob knob ("knob_");
        const auto strip = makeStrip (64, 64, c.numFrames);
        knob.setImage (strip, c.numFrames);
        knob.setRange (c.minimum, c.maximum, c.interval);
        knob.setValue (c.value, juce::dontSendNotification);
        knob.setBounds (0, 0, 64, 64);

        EXPECT_EQ (knob.getFrameIndex(), c.expectedFrame);
        EXPECT_TRUE (samePixels (render (knob), cutFrame (strip, c.expectedFrame, 64)));
    }
}

TEST (ZendraKnob, IsAPlainZeroToOneRotaryWithoutTextBox)
{
    ZendraKnob knob ("reverbKnob_");
    EXPECT_EQ (knob.getName(), "reverbKnob_");
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.00001);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getNumChildComponents(), 0);
    // A freshly made knob has no image, so it reports zero frames.
    EXPECT_EQ (knob.getNumFrames(), 0);
}

TEST (ZendraKnob, FrameIsScaledIntoTheBoundsAndLeftoverRowsNeverShow)
{
    ZendraKnob knob ("knob_");
    // Value 1.0 selects the last of 101 frames, index 100, which must show whole at sizes both
    // smaller and larger than the 64 × 64 frame.
    knob.setImage (makeStrip (64, 64, 101, 100), 101);
    knob.setValue (1.0, juce::dontSendNotification);

    for (auto size : { juce::Point<int> (32, 48), juce::Point<int> (100, 90) })
    {
        SCOPED_TRACE (size.toString());
        knob.setBounds (0, 0, size.x, size.y);
        EXPECT_TRUE (showsWholeFrame (render (knob), 100));
    }
}

TEST (ZendraKnob, HasNoDisabledLook)
{
    juce::Component parent;
    ZendraKnob knob ("knob_");
    parent.addAndMakeVisible (knob);
    const auto strip = makeStrip (40, 40, 5);
    knob.setImage (strip, 5);
    knob.setBounds (0, 0, 40, 40);
    knob.setValue (0.5, juce::dontSendNotification);

    // Disabling the parent first, then the knob itself, must both leave frame 2 (0.5 of four
    // steps) drawn unchanged.
    parent.setEnabled (false);
    EXPECT_TRUE (samePixels (render (knob), cutFrame (strip, 2, 40)));
    knob.setEnabled (false);
    EXPECT_TRUE (samePixels (render (knob), cutFrame (strip, 2, 40)));
}

TEST (ZendraKnob, WithoutFramesDrawsNothing)
{
    ZendraKnob knob ("knob_");
    knob.setBounds (0, 0, 40, 40);
    knob.setValue (0.3, juce::dontSendNotification);
    EXPECT_TRUE (isBlank (render (knob))); // never given an image
    // −1 marks that no frame can be chosen.
    EXPECT_EQ (knob.getFrameIndex(), -1);

    knob.setImage (makeStrip (40, 40, 5), 5);
    EXPECT_EQ (knob.getNumFrames(), 5);
    EXPECT_FALSE (isBlank (render (knob)));

    // An empty image clears the frame count even though a count of 5 is passed.
    knob.setImage (juce::Image(), 5);
    EXPECT_EQ (knob.getNumFrames(), 0);
    EXPECT_TRUE (isBlank (render (knob)));

    // A frame count of zero is a caller's mistake; it must not divide by zero.
    knob.setImage (makeStrip (40, 40, 5), 0);
    EXPECT_EQ (knob.getNumFrames(), 0);
    EXPECT_TRUE (isBlank (render (knob)));
}

} // namespace SOLMIRA_TEST_UNIT
