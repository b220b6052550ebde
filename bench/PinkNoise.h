#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

/** Seeded pink noise for the benchmarks: reverbs spend their time very
    differently on silence, on white noise and on music-like spectra, so every
    benchmark feeds the same fixed, music-like signal. */
namespace PinkNoise
{
    /** Fills `out` with pink noise (-3 dB per octave, from white noise through
        a sum of first-order filters) scaled to the given RMS level in dBFS.
        The same seed always gives the same samples. */
    inline void fill (std::vector<float>& out, size_t numSamples, std::uint32_t seed, double rmsDb = -12.0)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> white (-1.0, 1.0);

        std::vector<double> pink (numSamples);
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, b4 = 0.0, b5 = 0.0, b6 = 0.0;
        double sumSquares = 0.0;

        for (auto& s : pink)
        {
            const double w = white (rng);
            b0 = 0.99886 * b0 + w * 0.0555179;
            b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520;
            b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522;
            b5 = -0.7616 * b5 - w * 0.0168980;
            s = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
            b6 = w * 0.115926;
            sumSquares += s * s;
        }

        const double rms = numSamples > 0 ? std::sqrt (sumSquares / (double) numSamples) : 1.0;
        const double gain = rms > 0.0 ? std::pow (10.0, rmsDb / 20.0) / rms : 0.0;

        out.resize (numSamples);
        for (size_t i = 0; i < numSamples; ++i)
            out[i] = (float) (pink[i] * gain);
    }

    /** True when every sample is finite and the block is not silent (RMS above
        -120 dBFS): a benchmark whose output fails this measured the wrong thing. */
    inline bool isAudible (const float* samples, size_t numSamples)
    {
        double sumSquares = 0.0;
        for (size_t i = 0; i < numSamples; ++i)
            sumSquares += (double) samples[i] * (double) samples[i];

        // A NaN or infinity anywhere makes the sum non-finite.
        return std::isfinite (sumSquares) && numSamples > 0 && sumSquares > 1.0e-12 * (double) numSamples;
    }
} // namespace PinkNoise
