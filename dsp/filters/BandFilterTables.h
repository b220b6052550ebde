#pragma once

#include "dsp/filters/BandFilterDesign.h"

/** The fixed band-filter sets, one per sample-rate band, generated from
    BandFilterDesign by tools/GenerateBandFilterTables.cpp and stored unrounded. */
namespace BandFilterTables
{
    /** 6-pole Chebyshev I lowpass, 0.5 % ripple, -3 dB from the peak at 4200 Hz, gain 1 at 0 Hz. */
    extern const BandFilterTable<6> chebyshevLowpass6;

    /** The same with 10 poles. */
    extern const BandFilterTable<10> chebyshevLowpass10;

    /** 4-pole Butterworth lowpass, -3.01 dB at 10 kHz, gain 1 at 0 Hz. */
    extern const BandFilterTable<4> butterworthLowpass4;

    /** 4-pole Butterworth highpass on the lowpass's poles, gain 1 at half the rate. */
    extern const BandFilterTable<4> butterworthHighpass4;
} // namespace BandFilterTables
