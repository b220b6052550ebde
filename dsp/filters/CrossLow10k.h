#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** 4-pole Butterworth lowpass at 10 kHz: the low half of the band split of the
    spring and plate engines. */
class CrossLow10k final : public BandFilter<4, BandFilterTables::butterworthLowpass4>
{
public:
    CrossLow10k() noexcept;
};
