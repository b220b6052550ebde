#pragma once

#include "tests/support/DisplayAtoms.h"
#include "tests/widgets/ImageProbes.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Synthetic filmstrips and headless rendering for the image widget tests.
    A synthetic strip's pixel colour tells where it came from: green is the
    frame index (leftover rows below the last frame are pure green 255), red
    runs 0 to 255 down a frame and blue 0 to 255 across it, so a wrong frame,
    a shifted row or a cropped (unscaled) frame all show. */
namespace ImageWidgetTestSupport
{
    constexpr int leftoverGreen = 255;

    inline juce::Image makeStrip (int width, int frameHeight, int numFrames, int leftoverRows = 0)
    {
        juce::Image strip (juce::Image::ARGB, width, frameHeight * numFrames + leftoverRows, true);

        for (int y = 0; y < strip.getHeight(); ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const int k = y / frameHeight;
                const auto red = (juce::uint8) ((y % frameHeight) * 255 / juce::jmax (1, frameHeight - 1));
                const auto blue = (juce::uint8) (x * 255 / juce::jmax (1, width - 1));
                strip.setPixelAt (x, y, k < numFrames ? juce::Colour (red, (juce::uint8) k, blue)
                                                      : juce::Colour ((juce::uint8) 0, (juce::uint8) leftoverGreen, (juce::uint8) 0));
            }
        }

        return strip;
    }

    inline juce::Image cutFrame (const juce::Image& strip, int k, int frameHeight)
    {
        return strip.getClippedImage ({ 0, k * frameHeight, strip.getWidth(), frameHeight }).createCopy();
    }

    /** The component and its children drawn at 1:1 onto a transparent image. */
    inline juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    /** Frame index a synthetic strip's pixel came from. */
    inline int frameAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getGreen();
    }

    inline int frameAtCentre (const juce::Image& image)
    {
        return frameAt (image, image.getWidth() / 2, image.getHeight() / 2);
    }

    /** A synthetic strip's frame k drawn scaled over the whole image: inside
        the outermost ring of pixels (where the framework's resampling blends
        in the rows next to the frame) every pixel is opaque and from frame k,
        and the frame's first and last rows and columns reach the edges. */
    inline testing::AssertionResult showsWholeFrame (const juce::Image& image, int k)
    {
        const int w = image.getWidth(), h = image.getHeight();
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                if (image.getPixelAt (x, y).getAlpha() != 255 || frameAt (image, x, y) != k)
                    return testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                                       << image.getPixelAt (x, y).toDisplayString (true);

        const auto top = image.getPixelAt (w / 2, 1), bottom = image.getPixelAt (w / 2, h - 2);
        const auto left = image.getPixelAt (1, h / 2), right = image.getPixelAt (w - 2, h / 2);
        if (top.getRed() > 55 || bottom.getRed() < 200 || left.getBlue() > 55 || right.getBlue() < 200)
            return testing::AssertionFailure() << "the frame does not span the image";
        return testing::AssertionSuccess();
    }

    using ImageProbes::samePixels;

    inline bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    /** A mouse press on c at (x, y) in its own coordinates, with the given buttons. */
    inline juce::MouseEvent pressOn (juce::Component& c, float x, float y, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, { x, y }, now, 1, false);
    }

    /** A press and release at a point of a desktop window, delivered through
        its peer so that the framework finds the component under the pointer. */
    inline void clickThroughPeer (juce::Component& window, juce::Point<float> at, juce::ModifierKeys button)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time);
        peer->handleMouseEvent (mouse, at, button, juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
        peer->handleMouseEvent (mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time + 20);
    }
} // namespace ImageWidgetTestSupport
