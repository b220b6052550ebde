#pragma once

#include <juce_graphics/juce_graphics.h>

/** A filmstrip is a vertical strip of equal frames, frame 0 at the top; rows
    left over by the integer division at the bottom are never drawn. */
namespace ZendraFilmstrip
{
    /** Draws frame k of the strip scaled into (0, 0, width, height). */
    inline void drawFrame (juce::Graphics& g, const juce::Image& strip, int k,
                           int frameWidth, int frameHeight, int width, int height)
    {
        g.drawImage (strip, 0, 0, width, height, 0, k * frameHeight, frameWidth, frameHeight);
    }
} // namespace ZendraFilmstrip
