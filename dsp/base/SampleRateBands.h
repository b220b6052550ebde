#pragma once

/** The rate tables shared by blocks, engines and the processor. */
namespace SampleRateBands
{
    constexpr int numBands = 8;

    /** Nominal rate each band's fixed coefficient set is designed for. */
    constexpr float nominalRates[numBands] = { 22050.0f, 24000.0f, 44100.0f, 48000.0f,
                                               88200.0f, 96000.0f, 176400.0f, 192000.0f };

    /** Band of a rate; a rate failing every test (including NaN) takes the last band. */
    inline int bandForRate (float fs) noexcept
    {
        if (fs < 23025.0f) return 0;
        if (fs >= 23025.0f && fs < 34050.0f) return 1;
        if (fs >= 34050.0f && fs < 46000.0f) return 2;
        if (fs >= 46000.0f && fs < 68000.0f) return 3;
        if (fs >= 68000.0f && fs < 92000.0f) return 4;
        if (fs >= 92000.0f && fs < 136200.0f) return 5;
        if (fs >= 136200.0f && fs < 184200.0f) return 6;
        return 7;
    }

    /** Length in samples of gain ramps, glides and on/off fades. Its third edge
        is 136000 Hz, not the band table's 136200 Hz. */
    inline int rampLengthForRate (float fs) noexcept
    {
        if (fs < 34050.0f) return 1024;
        if (fs < 68000.0f) return 2048;
        if (fs < 136000.0f) return 4096;
        return 8192;
    }
} // namespace SampleRateBands
