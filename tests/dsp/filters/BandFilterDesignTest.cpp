#include "dsp/filters/BandFilterTables.h"
#include "dsp/base/CompensatedSum.h"
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

// The stored sets are checked from the outside: against the published 44100 Hz
// values, and against the magnitude-squared functions of the designs, evaluated
// from the stored coefficients in extended precision with compensated sums (in
// plain double, cancellation alone would cost the 10-pole sets at the top bands
// about three digits of their response).

namespace
{
using Long = long double;
const Long pi = 3.141592653589793238462643383279502884L;

/** |H| at frequency hz of the stored set, with the symmetric numerator unfolded. */
template <int N>
Long magnitude (const BandFilterCoefficients<N>& set, double hz, double rate)
{
    const Long w = 2 * pi * (Long) hz / (Long) rate;
    std::vector<Long> numRe, numIm, denRe { 1 }, denIm { 0 };
    for (int k = 0; k <= N; ++k)
    {
        const Long b = set.numerator[k <= N / 2 ? k : N - k];
        numRe.push_back (b * std::cos (k * w));
        numIm.push_back (-b * std::sin (k * w));
        if (k > 0)
        {
            const Long f = set.feedback[k - 1];
            denRe.push_back (-f * std::cos (k * w));
            denIm.push_back (f * std::sin (k * w));
        }
    }
    return std::abs (std::complex<Long> (compensatedSum<Long> (numRe), compensatedSum<Long> (numIm)))
           / std::abs (std::complex<Long> (compensatedSum<Long> (denRe), compensatedSum<Long> (denIm)));
}

enum class Kind
{
    chebyshevLowpass,
    butterworthLowpass,
    butterworthHighpass
};

/** The design's own magnitude at hz: bilinear frequency tan(pi f / F) against the
    corner prewarped from the single-precision ratio corner / F. */
Long designMagnitude (Kind kind, int numPoles, float cornerHz, float rate, double hz)
{
    const Long x = std::tan (pi * (Long) hz / (Long) rate) / std::tan (pi * (Long) (cornerHz / rate));
    if (kind == Kind::butterworthLowpass)
        return 1 / std::sqrt (1 + std::pow (x, 2 * numPoles));
    if (kind == Kind::butterworthHighpass)
        return 1 / std::sqrt (1 + std::pow (1 / x, 2 * numPoles));

    const Long eps = BandFilterDesign::chebyshevEpsilon();
    const Long u = x * std::cosh (std::acosh (1 / eps) / numPoles); // 1 at the passband edge
    const Long t = u <= 1 ? std::cos (numPoles * std::acos (u)) : std::cosh (numPoles * std::acosh (u));
    return (Long) (100.0 / 99.5) / std::sqrt (1 + eps * eps * t * t);
}

struct Design
{
    const char* name;
    Kind kind;
    int numPoles;
    float cornerHz;
    // Response tolerance per band: the ill-conditioned top bands keep less of it.
    double tolerance[SampleRateBands::numBands];
};

// Measured worst deviations from the design: 6 poles 5e-9 and 10 poles 1.1e-3 (at
// 192000 Hz), Butterworth 5e-14. The rounding of the stored feedback values alone
// moves the 10-pole response by that much at the top bands.
const Design lp6 { "Chebyshev 6", Kind::chebyshevLowpass, 6, 4200.0f, { 1e-13, 1e-13, 3e-12, 3e-12, 1e-10, 5e-10, 3e-9, 1e-8 } };
const Design lp10 { "Chebyshev 10", Kind::chebyshevLowpass, 10, 4200.0f, { 1e-12, 5e-12, 1e-9, 3e-9, 3e-6, 3e-6, 1e-3, 2.5e-3 } };
const Design xl { "Butterworth low", Kind::butterworthLowpass, 4, 10000.0f, { 1e-13, 1e-13, 1e-13, 1e-13, 1e-13, 1e-13, 1e-13, 1e-13 } };
const Design xh { "Butterworth high", Kind::butterworthHighpass, 4, 10000.0f, { 1e-13, 1e-13, 1e-13, 1e-13, 1e-13, 1e-13, 1e-13, 1e-13 } };

std::string sevenDigits (double v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.6e", v);
    return text;
}

template <int N>
void expectPrinted (const BandFilterCoefficients<N>& set, const std::vector<double>& b, const std::vector<double>& f)
{
    ASSERT_EQ (b.size(), (size_t) (N / 2 + 1));
    ASSERT_EQ (f.size(), (size_t) N);
    for (size_t k = 0; k < b.size(); ++k)
        EXPECT_EQ (sevenDigits (set.numerator[k]), sevenDigits (b[k])) << "B" << k;
    for (size_t k = 0; k < f.size(); ++k)
        EXPECT_EQ (sevenDigits (set.feedback[k]), sevenDigits (f[k])) << "F" << k + 1;
    EXPECT_EQ (set.leading, 1.0);
}

bool hasExtendedPrecision() { return std::numeric_limits<Long>::digits >= 64; }
} // namespace

TEST (BandFilterDesign, PublishedSetsAt44100AreReproducedToSevenDigits)
{
    using namespace BandFilterTables;
    const std::vector<double> butterworthFeedback { 0.3631643, -0.5277443, 0.07801679, -0.02024141 };

    expectPrinted (chebyshevLowpass6[2], { 6.913104e-5, 4.147863e-4, 1.036966e-3, 1.382621e-3 },
                   { 4.559238, -9.057939, 9.972932, -6.394159, 2.258232, -0.3427298 });
    expectPrinted (butterworthLowpass4[2], { 0.06917529, 0.2767011, 0.4150517 }, butterworthFeedback);
    expectPrinted (butterworthHighpass4[2], { 0.1243229, -0.4972917, 0.7459375 }, butterworthFeedback);
    expectPrinted (chebyshevLowpass10[2],
                   { 4.554477e-8, 4.554477e-7, 2.049515e-6, 5.465372e-6, 9.564401e-6, 1.147728e-5 },
                   { 8.130131, -30.46377, 69.17598, -105.3027, 112.1870, -84.66087, 44.66502, -15.76125, 3.358673,
                     -0.3282028 });
}

template <int N>
void checkRederived (const BandFilterTable<N>& stored, BandFilterDesign::Prototype prototype,
                     BandFilterDesign::Response response, float cornerHz)
{
    const auto derived = BandFilterDesign::designTable<N> (prototype, response, cornerHz);
    for (std::size_t band = 0; band < stored.size(); ++band)
    {
        SCOPED_TRACE (SampleRateBands::nominalRates[band]);
        // The maths library may differ from the generator's in the last place.
        for (int k = 0; k < N; ++k)
            EXPECT_NEAR (stored[band].feedback[k], derived[band].feedback[k], 1e-14 * std::abs (derived[band].feedback[k]));

        // The numerator follows from the stored feedback values to the last bit.
        auto renormalised = stored[band];
        BandFilterDesign::normaliseNumerator (renormalised, response);
        for (int k = 0; k <= N / 2; ++k)
            EXPECT_EQ (stored[band].numerator[k], renormalised.numerator[k]) << "B" << k;
        EXPECT_EQ (stored[band].leading, 1.0);
    }
}

TEST (BandFilterDesign, StoredTablesAreTheDesignsRederived)
{
    using namespace BandFilterDesign;
    checkRederived<6> (BandFilterTables::chebyshevLowpass6, Prototype::chebyshev, Response::lowpass, 4200.0f);
    checkRederived<10> (BandFilterTables::chebyshevLowpass10, Prototype::chebyshev, Response::lowpass, 4200.0f);
    checkRederived<4> (BandFilterTables::butterworthLowpass4, Prototype::butterworth, Response::lowpass, 10000.0f);
    checkRederived<4> (BandFilterTables::butterworthHighpass4, Prototype::butterworth, Response::highpass, 10000.0f);
}

template <int N>
void checkAgainstDesign (const Design& d, const BandFilterTable<N>& table)
{
    for (int band = 0; band < SampleRateBands::numBands; ++band)
    {
        const float rate = SampleRateBands::nominalRates[band];
        const double tol = d.tolerance[band];
        SCOPED_TRACE (std::string (d.name) + " at " + std::to_string ((int) rate));

        for (int i = 0; i <= 400; ++i)
        {
            const double hz = (i == 400 ? 0.4999 : i / 800.0) * rate;
            EXPECT_NEAR ((double) magnitude (table[(size_t) band], hz, rate),
                         (double) designMagnitude (d.kind, N, d.cornerHz, rate, hz), tol)
                << hz << " Hz";
        }
    }
}

TEST (BandFilterDesign, EveryBandFollowsItsDesignsMagnitude)
{
    if (! hasExtendedPrecision())
        GTEST_SKIP() << "needs extended long double to evaluate the 10-pole sets";

    checkAgainstDesign<6> (lp6, BandFilterTables::chebyshevLowpass6);
    checkAgainstDesign<10> (lp10, BandFilterTables::chebyshevLowpass10);
    checkAgainstDesign<4> (xl, BandFilterTables::butterworthLowpass4);
    checkAgainstDesign<4> (xh, BandFilterTables::butterworthHighpass4);
}

template <int N>
void checkChebyshevProperties (const Design& d, const BandFilterTable<N>& table)
{
    const double peak = 1.0 / 0.995;
    const Long eps = BandFilterDesign::chebyshevEpsilon();
    for (int band = 0; band < SampleRateBands::numBands; ++band)
    {
        const float rate = SampleRateBands::nominalRates[band];
        const auto& set = table[(size_t) band];
        const double tol = d.tolerance[band];
        SCOPED_TRACE (std::string (d.name) + " at " + std::to_string ((int) rate));

        EXPECT_NEAR ((double) magnitude (set, 0.0, rate), 1.0, 1e-12); // exact sum of the stored values
        // The single-precision ratio puts the half-power point within 1e-7 of 4200 Hz.
        const double cornerHz = (double) (4200.0f / rate) * rate;
        EXPECT_NEAR ((double) magnitude (set, cornerHz, rate), peak / std::sqrt (2.0), tol);
        EXPECT_NEAR ((double) magnitude (set, 4200.0, rate), peak / std::sqrt (2.0), tol + 5e-7);

        // The passband ends where the gain is back at its 0 Hz value.
        const Long edgeHz = rate / pi * std::atan (std::tan (pi * (Long) (4200.0f / rate)) / std::cosh (std::acosh (1 / eps) / N));
        double highest = 0.0, lowest = 2.0;
        for (int i = 0; i <= 2000; ++i)
        {
            const double g = (double) magnitude (set, (double) edgeHz * i / 2000.0, rate);
            highest = std::max (highest, g);
            lowest = std::min (lowest, g);
        }
        EXPECT_NEAR (highest, peak, tol + 1e-7); // grid spacing misses the ripple's top by a little
        EXPECT_LE (highest, peak + tol);
        EXPECT_GE (lowest, 1.0 - tol);
        EXPECT_LT (magnitude (set, 4400.0, rate), magnitude (set, 4200.0, rate));
    }
}

TEST (BandFilterDesign, ChebyshevSetsHaveUnityAtZeroRippleAndHalfPowerAt4200)
{
    if (! hasExtendedPrecision())
        GTEST_SKIP() << "needs extended long double to evaluate the 10-pole sets";

    checkChebyshevProperties<6> (lp6, BandFilterTables::chebyshevLowpass6);
    checkChebyshevProperties<10> (lp10, BandFilterTables::chebyshevLowpass10);
}

TEST (BandFilterDesign, CrossoverSetsShareTheirPolesAndMeetAtMinus3Point01dB)
{
    const auto& low = BandFilterTables::butterworthLowpass4;
    const auto& high = BandFilterTables::butterworthHighpass4;
    for (int band = 0; band < SampleRateBands::numBands; ++band)
    {
        const float rate = SampleRateBands::nominalRates[band];
        const double nyquist = rate / 2.0;
        SCOPED_TRACE (rate);
        const auto& lp = low[(size_t) band];
        const auto& hp = high[(size_t) band];

        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (lp.feedback[k], hp.feedback[k]);

        EXPECT_NEAR ((double) magnitude (lp, 0.0, rate), 1.0, 1e-14);
        EXPECT_NEAR ((double) magnitude (hp, nyquist, rate), 1.0, 1e-14);
        EXPECT_NEAR ((double) magnitude (lp, nyquist, rate), 0.0, 1e-12);
        EXPECT_NEAR ((double) magnitude (hp, 0.0, rate), 0.0, 1e-12);

        EXPECT_NEAR (20.0 * std::log10 ((double) magnitude (lp, 10000.0, rate)), -3.0103, 1e-4);
        EXPECT_NEAR (20.0 * std::log10 ((double) magnitude (hp, 10000.0, rate)), -3.0103, 1e-4);
    }
}
