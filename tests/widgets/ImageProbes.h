#pragma once

#include <juce_graphics/juce_graphics.h>
#include <functional>

// Small measurements over decoded images, for the artwork tests.
namespace ImageProbes
{
using Rect = juce::Rectangle<int>;

inline juce::Image frameOf (const juce::Image& strip, int frames, int k)
{
    const int height = strip.getHeight() / frames;
    return strip.getClippedImage ({ 0, k * height, strip.getWidth(), height });
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** Smallest rectangle holding every pixel that is not fully transparent. */
inline Rect contentBounds (const juce::Image& image)
{
    Rect bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                bounds = bounds.isEmpty() ? Rect (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

inline bool opaqueWithin (const juce::Image& image, Rect area)
{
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
    if (result.count > 0)
        result.centroid = sum / (float) result.count;
    return result;
}

inline bool isLitRed (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() < 130 && c.getBlue() < 110; }
inline bool isPrintWhite (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 190 && c.getGreen() > 190 && c.getBlue() > 180; }
inline bool isYellow (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 160 && c.getBlue() < 90; }

inline float brightest (const juce::Image& image)
{
    float best = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 200)
                best = juce::jmax (best, image.getPixelAt (x, y).getPerceivedBrightness());
    return best;
}
} // namespace ImageProbes
