#pragma once

#include "widgets/ZendraFilmstrip.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary control drawn as one frame of a vertical image strip, chosen by
    the proportion of the value in the range: frame 0 at the minimum, the last
    frame at the maximum. No track, thumb, text box or disabled look; value
    handling and dragging are the slider's own. */
class ZendraKnob : public juce::Slider
{
public:
    explicit ZendraKnob (const juce::String& name);

    /** Takes a strip of numFrames frames (at least 1). An empty image (or no
        frames) leaves the knob drawing nothing; the frame sizes then keep
        describing the last strip. */
    void setImage (juce::Image newImage, int numFrames);

    int getNumFrames() const noexcept { return numFrames; }

    /** The frame the current value selects, or -1 while there is no strip. */
    int getFrameIndex() const;

    void paint (juce::Graphics& g) override;

private:
    ZendraFilmstrip strip;
    int numFrames = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraKnob)
};
