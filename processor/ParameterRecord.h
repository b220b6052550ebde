#pragma once

#include <juce_core/juce_core.h>

/** What the processor keeps about each host parameter: its name (the key of
    the patch document) and the scale between document values (switch 0 or 1,
    choice index, float value) and the parameters' normalised values. */
struct ParameterRecord
{
    int parameterIndex = 0;
    juce::String name;
    int maxValue = 0;      // 0 for a switch, the highest choice index, or the float range's top
    bool isChoice = false;
    float initialValue = 0.0f;

    /** A document-scale value on the normalised scale. The choice divisor keeps
        the highest index just below 1, so the choice parameter maps it back to
        the same index. */
    float toNormalised (float x) const noexcept
    {
        if (maxValue == 0)
            return x;
        if (maxValue < 0)
            return 0.0f;
        if (isChoice)
            return x / ((float) maxValue + 1e-6f);
        return x / (float) maxValue;
    }

    float normalisedInitialValue() const noexcept { return toNormalised (initialValue); }
};
