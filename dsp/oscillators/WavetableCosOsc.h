#pragma once

#include "dsp/oscillators/WavetableOsc.h"

/** Unipolar cosine LFO, 0.5 cos(x) + 0.5, starting at 1: a quarter period
    ahead of the sine. */
class WavetableCosOsc final : public WavetableOsc
{
public:
    WavetableCosOsc();
};
