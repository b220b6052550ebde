/*
 * Draws a slider as the filmstrip frame its value selects: setImage records the frame count, and
 * getFrameIndex maps the value to a frame for paint.
 */
#include "widgets/ZendraKnob.h"

ZendraKnob::ZendraKnob (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.00001);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

void ZendraKnob::setImage (juce::Image newImage, int newNumFrames)
{
    // A strip needs at least one frame: without one the knob draws nothing
    // rather than dividing by zero.
    jassert (newNumFrames >= 1);

    const bool hasFrames = newNumFrames >= 1;
    strip.setImage (std::move (newImage), hasFrames ? newNumFrames : 1);
    numFrames = strip.isValid() && hasFrames ? newNumFrames : 0;
    repaint();
}

int ZendraKnob::getFrameIndex() const
{
    if (numFrames < 1)
        return -1;

    // With the 0 to 1 range set in the constructor and 101 frames, a value of 0.5 gives 0.5 times
    // 100, frame 50.
    const double proportion = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    return juce::roundToInt (proportion * (numFrames - 1));
}

void ZendraKnob::paint (juce::Graphics& g)
{
    const int k = getFrameIndex();

    if (k >= 0)
        strip.drawFrame (g, k, getWidth(), getHeight());
}
