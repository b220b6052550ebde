/*
 * Checks each band-filter type against the stored coefficient tables: its default band, the set
 * taken for a sample rate, settling, mono and stereo state sharing, reset, subnormal flushing,
 * runs over caller-owned rows, and gains at the corners. Each case type names a filter together
 * with its table, order, settle target and per-band tolerances, and the typed suite runs every
 * test over the five cases. Coefficients are compared by their raw bytes, and outputs are compared
 * exactly against a second filter or a direct-form step wherever the same arithmetic is expected.
 */
#include "dsp/filters/ChirpDownSampleFilter.h"
#include "dsp/filters/CrossHigh10k.h"
#include "dsp/filters/CrossLow10k.h"
#include "dsp/filters/LP4k2_6P.h"
#include "dsp/filters/SpringLowpassFilter.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr int numBands = SampleRateBands::numBands;

// What each filter is built from, and how closely a constant input settles:
// the direct form of the 10-pole sets wanders by up to 1e-6 at 88200/96000 Hz
// and by up to 6e-4 at 176400/192000 Hz (measured; the rounding of the recursion).
template <typename F, int N, const BandFilterTable<N>& table, int target>
struct Design
{
    using Filter = F;
    static constexpr int order = N;
    static const BandFilterTable<N>& sets() { return table; }
    // The level a constant input of 1 settles to: 1 for the lowpass cases and 0 for CrossHigh10k,
    // whose highpass blocks a constant.
    static constexpr double settlesTo = target;
};

template <typename F>
struct TenPole : Design<F, 10, BandFilterTables::chebyshevLowpass10, 1>
{
    // One tolerance per band, in the order of nominalRates; the last two bands get 1e-3 because
    // the recursion wanders by up to 6e-4 there.
    static constexpr double settleTolerance[numBands] = { 1e-9, 1e-9, 1e-9, 2e-9, 2e-6, 2e-6, 1e-3, 1e-3 };
};

// Uniform values in [-1, 1) from a seeded generator, so each seed always gives the same sequence
// and failures can be reproduced.
std::vector<double> noise (int length, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<double> values ((size_t) length);
    for (auto& v : values)
        v = distribution (generator);
    return values;
}

template <int N>
bool sameBits (const BandFilterCoefficients<N>& a, const BandFilterCoefficients<N>& b)
{
    // Compares the whole coefficient struct byte for byte, so 0.0 and -0.0 differ, and a NaN
    // matches only a NaN with the same bits.
    return std::memcmp (&a, &b, sizeof (a)) == 0;
}

/** One step of the recursion as the design states it, from recorded histories (newest last). */
template <int N>
double directFormStep (const BandFilterCoefficients<N>& c, double x, const std::vector<double>& xs, const std::vector<double>& ys)
{
    // in(0) is the newest recorded input, x[n-1], and in(k) is x[n-1-k]; out(k) likewise is
    // y[n-1-k]. Both histories need at least N entries.
    auto in = [&] (int k) { return xs[xs.size() - 1 - (size_t) k]; };
    auto out = [&] (int k) { return ys[ys.size() - 1 - (size_t) k]; };
    // The numerator is symmetric, so only numerator[0..N/2] is stored. Coefficient k multiplies
    // x[n-k] + x[n-N+k]; for N = 4 this gives b0(x[n] + x[n-4]) + b1(x[n-1] + x[n-3]) + b2 x[n-2].
    double s = c.numerator[0] * (x + in (N - 1));
    for (int k = 1; k < N / 2; ++k)
        s += c.numerator[k] * (in (k - 1) + in (N - 1 - k));
    // The middle tap has no mirror partner, so it is added once.
    s += c.numerator[N / 2] * in (N / 2 - 1);
    // The feedback terms are added, not subtracted, so each stored value is applied to y[n-1-k]
    // with its own sign.
    for (int k = 0; k < N; ++k)
        s += c.feedback[k] * out (k);
    // The filter's output is expected to the bit, so this step adds and removes the same tiny
    // offset. Any sum far below the offset's last place, about 1e-36, comes out as exactly 0.
    return (s + 1e-20) - 1e-20;
}
} // namespace

// One case per filter name, named after it (ChirpDownSampleFilter and
// SpringLowpassFilter are one type under two names, so the type alone would
// not tell the cases apart).
namespace bandFilterCases
{
struct LP4k2_6P : Design<::LP4k2_6P, 6, BandFilterTables::chebyshevLowpass6, 1>
{
    static constexpr double settleTolerance[numBands] = { 1e-9, 1e-9, 1e-9, 1e-9, 1e-9, 1e-9, 3e-9, 3e-9 };
};

struct CrossLow10k : Design<::CrossLow10k, 4, BandFilterTables::butterworthLowpass4, 1>
{
    static constexpr double settleTolerance[numBands] = { 1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 1e-12 };
};

struct CrossHigh10k : Design<::CrossHigh10k, 4, BandFilterTables::butterworthHighpass4, 0>
{
    // A highpass fed a constant must come out at 0 to within 1e-30, which is effectively exact.
    static constexpr double settleTolerance[numBands] = { 1e-30, 1e-30, 1e-30, 1e-30, 1e-30, 1e-30, 1e-30, 1e-30 };
};

// Both ten-pole filters are checked against the same chebyshevLowpass10 table and the same
// tolerances.
struct ChirpDownSampleFilter : TenPole<::ChirpDownSampleFilter>
{
};

struct SpringLowpassFilter : TenPole<::SpringLowpassFilter>
{
};
} // namespace bandFilterCases

template <typename Case>
class BandFilterTest : public ::testing::Test
{
};

using BandFilterTypes = ::testing::Types<bandFilterCases::LP4k2_6P, bandFilterCases::CrossLow10k, bandFilterCases::CrossHigh10k,
                                         bandFilterCases::ChirpDownSampleFilter, bandFilterCases::SpringLowpassFilter>;
TYPED_TEST_SUITE (BandFilterTest, BandFilterTypes);

TYPED_TEST (BandFilterTest, StartsAt44100WithTheBand2SetAndItsBlockName)
{
    typename TypeParam::Filter filter;
    EXPECT_EQ (filter.getSampleRate(), 44100.0f);
    EXPECT_STREQ (filter.getName(), "ModuleBase");
    // Band 2 is the 44100 Hz entry, matching the default rate checked above.
    EXPECT_TRUE (sameBits (filter.getCoefficients(), TypeParam::sets()[2]));
}

TYPED_TEST (BandFilterTest, ConstantInputSettlesAtEveryBand)
{
    using T = TypeParam;
    for (int band = 0; band < numBands; ++band)
    {
        const float rate = SampleRateBands::nominalRates[band];
        SCOPED_TRACE (rate);
        typename TypeParam::Filter filter;
        filter.setSampleRate (rate);

        double worstLeft = 0.0, worstRight = 0.0;
        // One second of input lets the response settle, and the following quarter second is where
        // the worst deviation is measured.
        const int settled = (int) rate, end = settled + (int) rate / 4;
        for (int i = 0; i < end; ++i)
        {
            double left = 1.0, right = 1.0;
            filter.processStereoSample (left, right);
            if (i >= settled)
            {
                worstLeft = std::max (worstLeft, std::abs (left - T::settlesTo));
                worstRight = std::max (worstRight, std::abs (right - T::settlesTo));
            }
        }
        EXPECT_LE (worstLeft, T::settleTolerance[band]);
        EXPECT_LE (worstRight, T::settleTolerance[band]);
    }
}

TYPED_TEST (BandFilterTest, MonoRunsOnTheLeftStateAndLeavesTheRightAlone)
{
    // The right channel needs only 400 values, because it skips the 200 mono samples.
    const auto xs = noise (600, 11), ys = noise (400, 12); // seeds 11 and 12
    typename TypeParam::Filter mixed, leftOnly, rightOnly;

    for (int i = 0; i < 600; ++i)
    {
        double expectedLeft = xs[(size_t) i];
        leftOnly.processMonoSample (expectedLeft);

        double left = xs[(size_t) i];
        if (i >= 200 && i < 400)
        {
            // During samples 200 to 399 only the left state advances; leftOnly has run mono the
            // whole time, so mono and stereo must share the left history.
            mixed.processMonoSample (left);
        }
        else
        {
            // The right channel sees its own signal without the mono stretch.
            const int r = i < 200 ? i : i - 200;
            double right = ys[(size_t) r], expectedRight = ys[(size_t) r];
            mixed.processStereoSample (left, right);
            // rightOnly is run as mono, so the stereo right channel must also compute exactly what
            // the mono path would on the same history.
            rightOnly.processMonoSample (expectedRight);
            ASSERT_EQ (right, expectedRight) << "sample " << i;
        }
        ASSERT_EQ (left, expectedLeft) << "sample " << i;
    }
}

TYPED_TEST (BandFilterTest, SetSampleRateTakesTheBandsSetAndKeepsTheState)
{
    constexpr int N = TypeParam::order;
    const auto& sets = TypeParam::sets();
    const auto xs = noise (101, 21); // seed 21
    typename TypeParam::Filter filter;
    std::vector<double> inputs, outputs;
    for (int i = 0; i < 100; ++i)
    {
        double left = xs[(size_t) i], right = 0.0;
        filter.processStereoSample (left, right);
        inputs.push_back (xs[(size_t) i]);
        outputs.push_back (left);
    }

    // At 44100 Hz the filter has already seen 100 inputs and produced 100 outputs, and these stay
    // in its state when the set changes.
    filter.setSampleRate (96000.0f);
    EXPECT_EQ (filter.getSampleRate(), 96000.0f);
    EXPECT_TRUE (sameBits (filter.getCoefficients(), sets[5]));

    double left = xs[100], right = 0.0;
    filter.processStereoSample (left, right);
    // The first step after the switch uses the band-5 set on the old histories, which shows that
    // the state was kept rather than cleared.
    EXPECT_EQ (left, directFormStep<N> (sets[5], xs[100], inputs, outputs));

    // Rates off the nominal ones keep their band's nominal set; NaN takes the last band.
    const struct { float fs; int band; } cases[] = {
        { 8000.0f, 0 }, { 32000.0f, 1 }, { 50000.0f, 3 }, { 136200.0f, 6 }, { 384000.0f, 7 },
        { std::numeric_limits<float>::quiet_NaN(), 7 },
    };
    // Each rate falls into a band of its own, for example 50000 Hz into band 3 (88200 Hz nominal)
    // and 384000 Hz past the top into band 7.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fs);
        filter.setSampleRate (c.fs);
        EXPECT_TRUE (sameBits (filter.getCoefficients(), sets[(size_t) c.band]));
    }
}

TYPED_TEST (BandFilterTest, ResetAndResetAndInitClearTheStateAndKeepTheBand)
{
    const auto xs = noise (300, 31); // seed 31
    for (const bool viaResetAndInit : { false, true })
    {
        SCOPED_TRACE (viaResetAndInit ? "resetAndInit" : "reset");
        typename TypeParam::Filter used, fresh;
        used.setSampleRate (96000.0f);
        fresh.setSampleRate (96000.0f);
        // Loads the state with nonzero histories on both channels before reset, so that any
        // leftover would show in the impulse response below.
        for (double x : xs)
        {
            double right = -x;
            used.processStereoSample (x, right);
        }

        if (viaResetAndInit)
            used.resetAndInit();
        else
            used.reset();
        // The band set at 96000 Hz survives the reset.
        EXPECT_TRUE (sameBits (used.getCoefficients(), TypeParam::sets()[5]));

        for (int i = 0; i < 200; ++i)
        {
            // The same impulse goes into both filters, and every output of the reset filter must
            // equal the fresh one exactly.
            double a = i == 0 ? 1.0 : 0.0, b = i == 0 ? 1.0 : 0.0, c = a, d = b;
            used.processStereoSample (a, b);
            fresh.processStereoSample (c, d);
            ASSERT_EQ (a, c) << "sample " << i;
            ASSERT_EQ (b, d) << "sample " << i;
        }
    }
}

TYPED_TEST (BandFilterTest, SubnormalsNeverComeOut)
{
    typename TypeParam::Filter filter;
    for (int i = 0; i < 10; ++i)
    {
        // 1e-310 is below the smallest normal double, so even the first step must flush it to 0.
        double left = 1e-310, right = -1e-310, mono = 1e-310;
        filter.processStereoSample (left, right);
        EXPECT_EQ (left, 0.0);
        EXPECT_EQ (right, 0.0);
        filter.processMonoSample (mono);
        EXPECT_EQ (mono, 0.0);
    }

    // A decaying tail is flushed before it reaches the subnormal range; the 10-pole
    // sets at the top bands keep a limit cycle near 1e-26 instead of reaching 0.
    for (int band = 0; band < numBands; ++band)
    {
        const float rate = SampleRateBands::nominalRates[band];
        SCOPED_TRACE (rate);
        typename TypeParam::Filter tail;
        tail.setSampleRate (rate);
        int subnormals = 0;
        double latest = 0.0;
        // A one-second impulse tail at each band, with the last 1000 samples bounding the level
        // that is left.
        for (int i = 0; i < (int) rate; ++i)
        {
            double left = i == 0 ? 1.0 : 0.0, right = left;
            tail.processStereoSample (left, right);
            subnormals += std::fpclassify (left) == FP_SUBNORMAL;
            if (i >= (int) rate - 1000)
                latest = std::max (latest, std::abs (left));
        }
        EXPECT_EQ (subnormals, 0);
        EXPECT_LT (latest, 1e-24);
    }
}

// A caller may run the filter over its own rows (the spring's chunks do):
// runs of every length, in both forms, between plain stereo and mono steps
// (which leave the channels' histories at different positions), must give
// exactly the samples of stepping it sample by sample.
TYPED_TEST (BandFilterTest, RunsOverTheCallersRowsMatchSampleBySteps)
{
    // A run reads its history from the rows in front of row past, so 2 * order rows are kept free
    // there.
    constexpr int past = 2 * TypeParam::order; // rows in front of a run
    // The array holds the longest segment, 40 rows, after the history rows.
    constexpr int longest = 40;
    typename TypeParam::Filter plain, rows;
    plain.setSampleRate (48000.0f);
    rows.setSampleRate (48000.0f);
    const auto left = noise (4000, 31u), right = noise (4000, 32u);

    // Pairs sit at the second pair of 4-double rows; single values in 2-double rows.
    alignas (16) double pairIn[past + longest][4] {}, pairOut[past + longest][4] {};
    alignas (16) double monoIn[past + longest][2] {}, monoOut[past + longest][2] {};

    struct Segment
    {
        int length;
        enum Kind { stereoSteps, monoSteps, pairRun, monoRun } kind;
    };
    // Across the segment lengths, runs of 1 to 40 samples are mixed with plain steps; one round is
    // 138 samples, so four rounds use 552 of the 4000 noise values.
    const Segment segments[] = { { 5, Segment::stereoSteps }, { 1, Segment::pairRun }, { 3, Segment::monoSteps },
                                 { 37, Segment::pairRun },    { 2, Segment::monoRun }, { 40, Segment::monoRun },
                                 { 7, Segment::pairRun },     { 4, Segment::stereoSteps }, { 9, Segment::monoRun },
                                 { 6, Segment::monoSteps },   { 13, Segment::pairRun }, { 11, Segment::stereoSteps } };

    size_t t = 0;
    for (int round = 0; round < 4; ++round)
        for (const auto& segment : segments)
        {
            SCOPED_TRACE (t);
            const bool mono = segment.kind == Segment::monoSteps || segment.kind == Segment::monoRun;
            // Before a run, the filter's current history is laid into the rows in front of the
            // first row of the run.
            if (segment.kind == Segment::pairRun)
                rows.template writeHistory<DoublePair::Pair, 4> (pairIn[past] + 2, pairOut[past] + 2);
            if (segment.kind == Segment::monoRun)
                rows.template writeHistory<double, 2> (monoIn[past], monoOut[past]);

            for (int i = 0; i < segment.length; ++i, ++t)
            {
                double l = left[t], r = right[t];
                if (mono)
                    plain.processMonoSample (l);
                else
                    plain.processStereoSample (l, r);

                double a = left[t], b = right[t];
                switch (segment.kind)
                {
                    case Segment::stereoSteps: rows.processStereoSample (a, b); break;
                    case Segment::monoSteps: rows.processMonoSample (a); break;
                    case Segment::pairRun:
                    {
                        // Pairs use columns 2 and 3 of each 4-double row, so a pair's data never
                        // starts at the row's first column.
                        double* in = pairIn[past + i] + 2;
                        in[0] = a;
                        in[1] = b;
                        // The output must also go into its row, because later steps of the run
                        // read earlier outputs from the rows.
                        DoublePair::store (pairOut[past + i] + 2, rows.template stepRows<DoublePair::Pair, 4> (in, pairOut[past + i] + 2));
                        a = pairOut[past + i][2];
                        b = pairOut[past + i][3];
                        break;
                    }
                    case Segment::monoRun:
                        monoIn[past + i][0] = a;
                        monoOut[past + i][0] = rows.template stepRows<double, 2> (monoIn[past + i], monoOut[past + i]);
                        a = monoOut[past + i][0];
                        break;
                }
                // Mono steps touch only the left value, so the right channel is compared only for
                // stereo segments.
                ASSERT_EQ (a, l);
                if (! mono)
                {
                    ASSERT_EQ (b, r);
                }
            }

            // After a run, the state is taken back from the rows in front of row past + length, so
            // that the next segment continues from the last sample of the run.
            if (segment.kind == Segment::pairRun)
                rows.template readHistory<DoublePair::Pair, 4> (pairIn[past + segment.length] + 2, pairOut[past + segment.length] + 2);
            if (segment.kind == Segment::monoRun)
                rows.template readHistory<double, 2> (monoIn[past + segment.length], monoOut[past + segment.length]);
        }
}

TEST (BandFilter, GainAtTheCornerPointsAt44100)
{
    // Steady-state amplitude of a sine, over whole periods of both test tones.
    auto gainAt = [] (ModuleBase& filter, double hz)
    {
        // The filters are used through ModuleBase, so these are the base class's mono steps at the
        // default 44100 Hz.
        const double w = 2.0 * 3.141592653589793 * hz / 44100.0;
        double sine = 0.0, cosine = 0.0;
        // 4410 samples are one tenth of a second: 1000 periods of 10000 Hz and 420 periods of 4200
        // Hz, so the sums below lose no partial period.
        const int settle = 44100, span = 4410;
        for (int n = 0; n < settle + span; ++n)
        {
            double x = std::sin (w * n);
            filter.processMonoSample (x);
            if (n >= settle)
            {
                sine += x * std::sin (w * n);
                cosine += x * std::cos (w * n);
            }
        }
        // Correlating with sine and cosine gives the in-phase and quadrature parts; 2 / span times
        // their hypotenuse is the steady amplitude.
        return 2.0 / span * std::hypot (sine, cosine);
    };

    const double halfPower = 1.0 / std::sqrt (2.0), rippleTop = 1.0 / 0.995;
    LP4k2_6P lp6;
    CrossLow10k low;
    CrossHigh10k high;
    ChirpDownSampleFilter lp10;
    // -3.0103 dB is 20 log10 of 1/sqrt(2), the half-power gain both crossover halves must reach at
    // 10000 Hz.
    EXPECT_NEAR (20.0 * std::log10 (gainAt (low, 10000.0)), -3.0103, 1e-5);
    EXPECT_NEAR (20.0 * std::log10 (gainAt (high, 10000.0)), -3.0103, 1e-5);
    // The Chebyshev gains are measured relative to the ripple's top, 1/0.995, which puts the 4200
    // Hz target near 0.7107.
    EXPECT_NEAR (gainAt (lp6, 4200.0), rippleTop * halfPower, 1e-6);
    EXPECT_NEAR (gainAt (lp10, 4200.0), rippleTop * halfPower, 1e-6);
}
