#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** 6-pole Chebyshev I lowpass at 4.2 kHz with 0.5 % ripple: the anti-aliasing
    filter of the spring engine's double-rate path. */
class LP4k2_6P final : public BandFilter<6, BandFilterTables::chebyshevLowpass6>
{
public:
    LP4k2_6P() noexcept;
};
