#pragma once

#include "editor/EditorLayout.h"
#include "engines/ParameterTable.h"
#include <juce_graphics/juce_graphics.h>
#include <cmath>

/** The editor's widget layout, so that the printed panel lines up with it,
    and the geometry that the background and the type selector share. */
namespace PanelLayout
{
    // The widgets' bounds are the editor's own table.
    using namespace EditorLayout;

    /** Type k's name as printed on its click area (top to bottom, in type order): in capitals. */
    inline juce::String typeName (int k)
    {
        return juce::String (ParameterTable::reverbTypeNames[k]).toUpperCase();
    }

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
