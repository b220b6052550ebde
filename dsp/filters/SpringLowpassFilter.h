#pragma once

#include "dsp/filters/BandFilter.h"
#include "dsp/filters/BandFilterTables.h"

/** The 10-pole Chebyshev I lowpass at 4.2 kHz of ChirpDownSampleFilter, used as
    the spring engine's output lowpass. */
class SpringLowpassFilter final : public BandFilter<10, BandFilterTables::chebyshevLowpass10>
{
public:
    SpringLowpassFilter() noexcept;

    void initialise() override {}
};
