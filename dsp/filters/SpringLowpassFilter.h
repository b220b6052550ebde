#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** The spring engine's output lowpass: the 10-pole Chebyshev I lowpass at
    4.2 kHz of ChirpDownSampleFilter, the same filter under the name of its job. */
using SpringLowpassFilter = BandFilter<10, BandFilterTables::chebyshevLowpass10>;
