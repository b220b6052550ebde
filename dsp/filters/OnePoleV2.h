#pragma once

#include "dsp/filters/OnePole.h"

/** The tank engines' one-pole: a pass-through after initialise() (b0 1, a1 0)
    instead of silence. Like OnePole, it is silent from construction until the
    owner's resetAndInit(), which the engines always run before processing. */
class OnePoleV2 final : public OnePole
{
public:
    OnePoleV2() = default;

    void reset() override
    {
        stateLeft = startLeft;
        stateRight = startRight;
    }

    void initialise() override
    {
        setCoefficients (1.0, 0.0);
        cutoff = 0.0f;
    }

private:
    double startLeft = 0.0;
    double startRight = 0.0;
};
