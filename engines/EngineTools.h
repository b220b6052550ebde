#pragma once

#include "dsp/base/Primes.h"
#include <cmath>

/** Helpers every tank engine shares: the parameter taper, the per-sample
    smoothing coefficient and the rate scaling of prime delay lengths. */
namespace EngineTools
{
    /** 0 at x = 0, 0.8 at x = 0.5, 1 at x = 1; single precision. */
    inline float reverbTaper (float x) noexcept
    {
        return 1.0f - (std::pow (16.0f, 1.0f - x) - 1.0f) / 15.0f;
    }

    /** One-pole coefficient of a 0.05 / 2pi s time constant at fs, single precision. */
    inline float smoothingCoefficient (float fs) noexcept
    {
        return std::exp (-6.2831855f / (0.05f * fs));
    }

    enum class PrimeRule
    {
        nextUp,  // smallest prime not below the scaled length
        nextDown // largest prime not above it (shimmer)
    };

    /** The shortest length any scaled delay may take, so very low rates stay in bounds. */
    constexpr int minimumLength = 2;

    /** Reference length L scaled by b = fs / reference (product in single precision,
        truncated), then moved to a prime by the engine's rule, never below minimumLength. */
    inline int scaledPrimeLength (float b, int referenceLength, PrimeRule rule = PrimeRule::nextUp) noexcept
    {
        const int n = (int) (b * (float) referenceLength);
        const int p = rule == PrimeRule::nextUp ? nextPrime (n) : prevPrime (n);
        return p < minimumLength ? minimumLength : p;
    }
} // namespace EngineTools
