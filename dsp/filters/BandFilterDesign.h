#pragma once

#include "dsp/base/SampleRateBands.h"
#include <array>

/** One stored coefficient set of a direct-form band filter of even order N:
    the distinct values of its symmetric numerator, the unused leading
    denominator value, and the feedback coefficients with the sign under which
    they are added (F_k = -a_k of 1 + a_1 z^-1 + ...). */
template <int N>
struct BandFilterCoefficients
{
    static_assert (N % 2 == 0, "the numerator symmetry needs an even order");

    double numerator[N / 2 + 1];
    double leading;
    double feedback[N];
};

/** One set per sample-rate band, each designed for the band's nominal rate. */
template <int N>
using BandFilterTable = std::array<BandFilterCoefficients<N>, SampleRateBands::numBands>;

/** The designs behind the fixed band-filter tables (BandFilterTables), in double
    precision from the poles. The filters do not call this: the tables are
    generated from it once and checked in, so every build holds the same bits
    (the 10-pole sets at the top bands turn ulp differences of the maths library
    into audible ones). */
namespace BandFilterDesign
{
    enum class Prototype
    {
        butterworth,
        chebyshev
    };

    enum class Response
    {
        lowpass,
        highpass
    };

    /** Chebyshev I ripple: the passband dips to 0.995 of its peak, 1 / (1 + eps^2) = 0.995^2. */
    double chebyshevEpsilon() noexcept;

    /** The N-pole set for one rate: bilinear transform with the corner (the half-power
        point, -3 dB from the passband peak) prewarped from the single-precision ratio
        corner / rate, the denominator as the product of its pole-pair factors, and
        the numerator from normaliseNumerator. */
    template <int N>
    BandFilterCoefficients<N> designSet (Prototype prototype, Response response, float cornerHz, float rateHz);

    /** designSet at every band's nominal rate. */
    template <int N>
    BandFilterTable<N> designTable (Prototype prototype, Response response, float cornerHz);

    /** Sets the numerator to g times the binomial row (alternating for the highpass)
        with g from the stored feedback values, so that the gain is exactly 1 at 0 Hz
        (lowpass) or at half the rate (highpass). */
    template <int N>
    void normaliseNumerator (BandFilterCoefficients<N>& set, Response response) noexcept;
} // namespace BandFilterDesign
