#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** 4-pole Butterworth highpass at 10 kHz on the same poles as CrossLow10k:
    the high half of the band split. */
class CrossHigh10k final : public BandFilter<4, BandFilterTables::butterworthHighpass4>
{
public:
    CrossHigh10k() noexcept;
};
