#pragma once

#include "engines/ParameterTable.h"
#include <juce_graphics/juce_graphics.h>

/** Where the editor places its widgets (x, y, width, height inside the fixed
    325 x 454 panel). The artwork generator draws the printed panel from the
    same table, so captions and hot spots line up with the widgets. */
namespace EditorLayout
{
    constexpr int width = 325;
    constexpr int height = 454;

    inline const juce::Rectangle<int> fileButton { 4, 3, 60, 29 };
    inline const juce::Rectangle<int> presetMenu { 67, 3, 192, 26 };
    inline const juce::Rectangle<int> presetPrevious { 262, 3, 29, 29 };
    inline const juce::Rectangle<int> presetNext { 291, 3, 29, 29 };
    inline const juce::Rectangle<int> abSwitch { 105, 37, 37, 19 };
    inline const juce::Rectangle<int> abCopy { 165, 33, 70, 24 };
    inline const juce::Rectangle<int> footswitch { 238, 357, 55, 96 };
    inline const juce::Rectangle<int> stereoButton { 265, 63, 53, 20 };

    /** Reverb, tone, wet level, dry level. */
    inline const juce::Rectangle<int> knobs[] { { 16, 122, 64, 64 }, { 92, 122, 64, 64 },
                                                { 169, 122, 64, 64 }, { 245, 122, 64, 64 } };
    inline const juce::Rectangle<int> typeSelector { 8, 256, 101, 109 };
    inline const juce::Rectangle<int> aboutHotSpot { 15, 379, 109, 58 };

    /** The click area over printed type name k (0 ROOM ... 4 SHIMMER), top to bottom. */
    inline juce::Rectangle<int> typeShortcut (int k) { return { 105, 229 + 16 * k, 54, 13 }; }
} // namespace EditorLayout
