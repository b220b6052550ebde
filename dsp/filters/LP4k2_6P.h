#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** 6-pole Chebyshev I lowpass at 4.2 kHz with 0.5 % ripple: the anti-aliasing
    filter of the spring engine's double-rate path. */
using LP4k2_6P = BandFilter<6, BandFilterTables::chebyshevLowpass6>;
