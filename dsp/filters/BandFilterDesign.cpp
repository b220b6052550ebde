/*
 * Builds the fixed coefficient sets. Each analog prototype pole pair is scaled by the prewarped
 * corner, mapped to the z-plane with the bilinear transform and multiplied into the denominator.
 * normaliseNumerator then sets the numerator gain from those feedback values. designTable repeats
 * designSet at every band's nominal rate, so the stored sets differ only in the rate they were
 * designed for.
 */
#include "dsp/filters/BandFilterDesign.h"
#include "dsp/base/CompensatedSum.h"
#include <cmath>
#include <complex>
#include <cstddef>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Upper pole of conjugate pair k of the analog prototype whose half-power
    frequency is 1 rad/s. */
std::complex<double> prototypePole (BandFilterDesign::Prototype prototype, int numPoles, int k)
{
    // Pole angles are odd multiples of pi / (2 n); for n = 4 and k = 0 the angle is pi / 8, so the
    // Butterworth pole is about -0.383 + 0.924j, on the unit circle.
    const double theta = pi * (2 * k + 1) / (2.0 * numPoles);

    if (prototype == BandFilterDesign::Prototype::butterworth)
        return { -std::sin (theta), std::cos (theta) };

    const double inverseEpsilon = 1.0 / BandFilterDesign::chebyshevEpsilon();
    const double v = std::asinh (inverseEpsilon) / numPoles;
    // Where eps times the Chebyshev polynomial reaches 1, so the magnitude squared is 1/2;
    // dividing the poles by it moves that point to 1 rad/s.
    const double halfPowerFrequency = std::cosh (std::acosh (inverseEpsilon) / numPoles);
    return { -std::sinh (v) * std::sin (theta) / halfPowerFrequency,
             std::cosh (v) * std::cos (theta) / halfPowerFrequency };
}
} // namespace

double BandFilterDesign::chebyshevEpsilon() noexcept
{
    const double peakOverTrough = 100.0 / 99.5;
    // Solves 1 / (1 + eps^2) = (1 / peakOverTrough)^2 for eps.
    return std::sqrt (peakOverTrough * peakOverTrough - 1.0);
}

template <int N>
void BandFilterDesign::normaliseNumerator (BandFilterCoefficients<N>& set, Response response) noexcept
{
    // Denominator at z = 1 (lowpass) or z = -1 (highpass); the numerator's
    // binomial row sums to 2^N there.
    const double sign = response == Response::highpass ? -1.0 : 1.0;
    double terms[N + 1] = { 1.0 };
    double alternation = 1.0;
    for (int i = 1; i <= N; ++i)
    {
        alternation *= sign;
        // Each term is a_i times sign^i, so the sum is the denominator at z = sign.
        terms[i] = -alternation * set.feedback[i - 1];
    }
    // Compensated: the 10-pole sums cancel down to about 1e-11, where a plain sum
    // would put the gain off by up to 1e-4.
    const double g = compensatedSum<double> (terms) / std::ldexp (1.0, N);

    double binomial = 1.0;
    alternation = 1.0;
    for (int i = 0; i <= N / 2; ++i)
    {
        set.numerator[i] = g * binomial * alternation;
        // Next value of binomial row N; for N = 4 the stored half is 1, 4, 6, negated at odd
        // positions for the highpass (1, -4, 6).
        binomial = binomial * (N - i) / (i + 1);
        alternation *= sign;
    }
}

template <int N>
BandFilterCoefficients<N> BandFilterDesign::designSet (Prototype prototype, Response response, float cornerHz, float rateHz)
{
    const float ratio = cornerHz / rateHz;
    // Prewarp is tan(pi * corner / rate); 10000 / 44100 gives about 0.865.
    const double warpedCorner = std::tan (pi * (double) ratio);

    // 1 - 2 Re(p) z^-1 + |p|^2 z^-2 per z-plane pole pair, p = (1 + s) / (1 - s).
    double a[N + 1] = { 1.0 };
    for (int k = 0; k < N / 2; ++k)
    {
        const auto s = warpedCorner * prototypePole (prototype, N, k);
        const auto p = (1.0 + s) / (1.0 - s);
        const double linear = -2.0 * p.real();
        const double quadratic = std::norm (p);

        // Multiplies in the new quadratic in place, from the top down so a[i - 1] and a[i - 2]
        // still hold the previous product; the degree grows by 2 per pair.
        for (int i = 2 * k + 2; i >= 1; --i)
            a[i] = a[i] + a[i - 1] * linear + (i >= 2 ? a[i - 2] * quadratic : 0.0);
    }

    BandFilterCoefficients<N> set {};
    set.leading = 1.0;
    for (int i = 1; i <= N; ++i)
        set.feedback[i - 1] = -a[i];

    normaliseNumerator (set, response);
    return set;
}

template <int N>
BandFilterTable<N> BandFilterDesign::designTable (Prototype prototype, Response response, float cornerHz)
{
    BandFilterTable<N> table {};
    for (int band = 0; band < SampleRateBands::numBands; ++band)
        table[(std::size_t) band] = designSet<N> (prototype, response, cornerHz, SampleRateBands::nominalRates[band]);
    return table;
}

// The orders the filters use.
template BandFilterTable<4> BandFilterDesign::designTable<4> (Prototype, Response, float);
template BandFilterTable<6> BandFilterDesign::designTable<6> (Prototype, Response, float);
template BandFilterTable<10> BandFilterDesign::designTable<10> (Prototype, Response, float);
template BandFilterCoefficients<4> BandFilterDesign::designSet<4> (Prototype, Response, float, float);
template BandFilterCoefficients<6> BandFilterDesign::designSet<6> (Prototype, Response, float, float);
template BandFilterCoefficients<10> BandFilterDesign::designSet<10> (Prototype, Response, float, float);
template void BandFilterDesign::normaliseNumerator<4> (BandFilterCoefficients<4>&, Response) noexcept;
template void BandFilterDesign::normaliseNumerator<6> (BandFilterCoefficients<6>&, Response) noexcept;
template void BandFilterDesign::normaliseNumerator<10> (BandFilterCoefficients<10>&, Response) noexcept;
