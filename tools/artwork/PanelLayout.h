#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cmath>

/** Where the editor places its widgets (x, y, width, height inside the
    325 x 454 panel), so that the printed panel lines up with them, and the
    geometry that the background and the type selector share. */
namespace PanelLayout
{
    constexpr int width = 325;
    constexpr int height = 454;

    const juce::Rectangle<int> fileButton { 4, 3, 60, 29 };
    const juce::Rectangle<int> presetMenu { 67, 3, 192, 26 };
    const juce::Rectangle<int> presetPrevious { 262, 3, 29, 29 };
    const juce::Rectangle<int> presetNext { 291, 3, 29, 29 };
    const juce::Rectangle<int> abSwitch { 105, 37, 37, 19 };
    const juce::Rectangle<int> abCopy { 165, 33, 70, 24 };
    const juce::Rectangle<int> footswitch { 238, 357, 55, 96 };
    const juce::Rectangle<int> stereoButton { 265, 63, 53, 20 };
    const juce::Rectangle<int> knobs[] { { 16, 122, 64, 64 }, { 92, 122, 64, 64 },
                                         { 169, 122, 64, 64 }, { 245, 122, 64, 64 } };
    const juce::Rectangle<int> typeSelector { 8, 256, 101, 109 };
    const juce::Rectangle<int> aboutHotSpot { 15, 379, 109, 58 };

    // The five type names, top to bottom, on their click areas.
    constexpr int typeCount = 5;
    const char* const typeNames[typeCount] { "ROOM", "HALL", "PLATE", "SPRING", "SHIMMER" };
    inline juce::Rectangle<int> typeRow (int k) { return { 105, 229 + 16 * k, 54, 13 }; }

    // Knob travel, clockwise from 12 o'clock: about 7 o'clock to 5 o'clock.
    constexpr float knobStart = -150.0f * juce::MathConstants<float>::pi / 180.0f;
    constexpr float knobEnd = 150.0f * juce::MathConstants<float>::pi / 180.0f;

    // The type selector turns about this centre (inside its frame) and stops at
    // five positions, the first pointing up and right at ROOM.
    const juce::Point<float> selectorCentre { 47.5f, 50.5f };
    constexpr float selectorMarkRadius = 42.0f;
    inline float selectorAngle (int k)
    {
        return (22.5f * (float) k) * juce::MathConstants<float>::pi / 180.0f;
    }

    /** A point at radius and angle (clockwise from 12 o'clock) around centre. */
    inline juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    /** The selector's mark for position k, in panel coordinates. */
    inline juce::Point<float> selectorMark (int k)
    {
        return polar (selectorCentre + typeSelector.getPosition().toFloat(), selectorMarkRadius, selectorAngle (k));
    }
} // namespace PanelLayout
