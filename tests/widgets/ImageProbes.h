/*
 * These helpers read an image one pixel at a time through getPixelAt and keep no state. Each one
 * answers a single question: a frame of a strip, pixel equality, where alpha is non-zero or fully
 * opaque, how many pixels pass a colour test and where they are centred, and the brightest opaque
 * pixel. The artwork tests combine these answers into their checks.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <functional>

// Small measurements and comparisons over images, for the widget and artwork tests.
namespace ImageProbes
{
using Rect = juce::Rectangle<int>;

inline juce::Image frameOf (const juce::Image& strip, int frames, int k)
{
    // The division is by whole numbers, so rows below frames * height belong to no frame; k is
    // expected to run from 0 to frames - 1.
    const int height = strip.getHeight() / frames;
    return strip.getClippedImage ({ 0, k * height, strip.getWidth(), height });
}

// It returns an AssertionResult, so EXPECT_TRUE and EXPECT_FALSE print either a size mismatch or
// the first pixel that differs, with both colours, in row order.
inline testing::AssertionResult samePixels (const juce::Image& actual, const juce::Image& expected)
{
    if (actual.getBounds() != expected.getBounds())
        return testing::AssertionFailure() << "sizes differ";

    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
            if (actual.getPixelAt (x, y) != expected.getPixelAt (x, y))
                return testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                                   << actual.getPixelAt (x, y).toDisplayString (true)
                                                   << ", expected " << expected.getPixelAt (x, y).toDisplayString (true);
    return testing::AssertionSuccess();
}

/** Smallest rectangle holding every pixel that is not fully transparent. */
inline Rect contentBounds (const juce::Image& image)
{
    // The rectangle stays empty for a fully transparent image, which the callers read as a blank
    // frame. The first pixel that is drawn seeds a 1 by 1 rectangle, and each later one widens it.
    Rect bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                bounds = bounds.isEmpty() ? Rect (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

inline bool opaqueWithin (const juce::Image& image, Rect area)
{
    // An empty area runs no iterations and returns true, so an empty rectangle means no opaque
    // area is required.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 255)
                return false;
    return true;
}

/** Pixels that pass test, and the mean of their positions. */
struct Matches
{
    int count = 0;
    juce::Point<float> centroid;
};

inline Matches matching (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
{
    Matches result;
    juce::Point<float> sum;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (image.getPixelAt (x, y)))
            {
                ++result.count;
                sum += juce::Point<float> ((float) x, (float) y);
            }
    // With no matches the centroid stays at (0, 0), so a caller must look at count before it
    // trusts the position.
    if (result.count > 0)
        result.centroid = sum / (float) result.count;
    return result;
}

// All thresholds are on 0 to 255 channels, and alpha above 200 leaves out faint edge pixels in
// each of these colour tests.
inline bool isLitRed (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() < 130 && c.getBlue() < 110; }
inline bool isPrintWhite (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 190 && c.getGreen() > 190 && c.getBlue() > 180; }
inline bool isYellow (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 160 && c.getBlue() < 90; }

inline float brightest (const juce::Image& image)
{
    // The result is 0 when no pixel is more than 200 opaque.
    float best = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 200)
                best = juce::jmax (best, image.getPixelAt (x, y).getPerceivedBrightness());
    return best;
}
} // namespace ImageProbes
