#pragma once

#include <juce_graphics/juce_graphics.h>

/** A filmstrip: a vertical strip of equal frames, frame 0 at the top; rows
    left over by the integer division at the bottom are never drawn. The frame
    sizes always describe the last non-empty strip. */
struct ZendraFilmstrip
{
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;

    /** Stores the image; a non-empty one sets the sizes of its numFrames (at least 1) frames. */
    void setImage (juce::Image newImage, int numFrames)
    {
        image = std::move (newImage);
        if (image.isValid())
        {
            frameHeight = image.getHeight() / numFrames;
            frameWidth = image.getWidth();
        }
    }

    bool isValid() const noexcept { return image.isValid(); }

    /** Draws frame k scaled into (0, 0, width, height). */
    void drawFrame (juce::Graphics& g, int k, int width, int height) const
    {
        g.drawImage (image, 0, 0, width, height, 0, k * frameHeight, frameWidth, frameHeight);
    }
};
