#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** 10-pole Chebyshev I lowpass at 4.2 kHz with 0.5 % ripple: the decimation
    filter in front of the spring engine's reduced-rate chirps. */
using ChirpDownSampleFilter = BandFilter<10, BandFilterTables::chebyshevLowpass10>;
