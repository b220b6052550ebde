#pragma once

#include "dsp/oscillators/WavetableOsc.h"

/** Unipolar sine LFO, 0.5 sin(x) + 0.5, starting at 0.5 and rising. */
class WavetableSineOsc final : public WavetableOsc
{
public:
    WavetableSineOsc();
};
