#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** 4-pole Butterworth lowpass at 10 kHz: the low half of the band split of the
    spring and plate engines. */
using CrossLow10k = BandFilter<4, BandFilterTables::butterworthLowpass4>;
