#include "ZendraKnob.h"
#include "ZendraFilmstrip.h"

ZendraKnob::ZendraKnob (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.00001);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

void ZendraKnob::setImage (juce::Image newImage, int newNumFrames)
{
    // A strip needs at least one frame; zero would divide by zero below.
    jassert (newNumFrames >= 1);

    image = std::move (newImage);

    if (image.isValid() && newNumFrames >= 1)
    {
        numFrames = newNumFrames;
        frameHeight = image.getHeight() / numFrames;
        frameWidth = image.getWidth();
    }
    else
    {
        numFrames = 0;
    }

    repaint();
}

int ZendraKnob::getFrameIndex() const
{
    if (! image.isValid() || numFrames < 1)
        return -1;

    const double proportion = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    return juce::roundToInt (proportion * (numFrames - 1));
}

void ZendraKnob::paint (juce::Graphics& g)
{
    const int k = getFrameIndex();

    if (k >= 0)
        ZendraFilmstrip::drawFrame (g, image, k, frameWidth, frameHeight, getWidth(), getHeight());
}
