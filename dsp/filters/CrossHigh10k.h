#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** 4-pole Butterworth highpass at 10 kHz on the same poles as CrossLow10k:
    the high half of the band split. */
using CrossHigh10k = BandFilter<4, BandFilterTables::butterworthHighpass4>;
