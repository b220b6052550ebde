/*
 * Checks a biquad filter by feeding it sine tones and comparing the measured gain with closed-form
 * magnitudes of the matching analog prototypes. Each filter is set up through configure, which
 * stores every setting and then calls recalculate. It then runs through measuredGain, which wraps
 * processMonoSample for ToneMeasure::gainAt. Other tests check the construction defaults, the
 * clamping of gain to ±20 dB, pass-through for a flat shelf and for unknown types, and that mono
 * calls leave the right channel's state alone.
 */
#include "dsp/filters/BiquadFilter.h"
#include "tests/support/ToneMeasure.h"
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float fs = 48000.0f;

/** The cookbook's analog prototypes, taken through the bilinear transform
    that maps f0 onto itself: s = j tan (pi f / fs) / tan (pi f0 / fs). */
double analyticMagnitude (int type, double f, double f0, double q, double gainDb)
{
    // The prewarped s equals j exactly at f = f0; for the lowpass with q 0.707 that gives den =
    // j/0.707, so |H| = 0.707, which is -3.01 dB.
    const std::complex<double> s (0.0, std::tan (pi * f / fs) / std::tan (pi * f0 / fs));
    // A is the square root of the linear gain; the peaking form at s = j reduces to A squared, so
    // 9 dB gives A ≈ 1.296 and a peak of 9 dB.
    const double A = std::pow (10.0, gainDb / 40.0);
    // At s = j the shelf forms reduce to magnitude A, which is half the shelf's dB gain at f0: +3
    // dB for a 6 dB low shelf.
    const double k = std::sqrt (A) / q;
    const auto s2 = s * s;
    const auto den = s2 + s / q + 1.0;
    switch (type)
    {
        case BiquadFilter::lowpass: return std::abs (1.0 / den);
        case BiquadFilter::highpass: return std::abs (s2 / den);
        case BiquadFilter::bandpass: return std::abs ((s / q) / den);
        case BiquadFilter::notch: return std::abs ((s2 + 1.0) / den);
        case BiquadFilter::peaking: return std::abs ((s2 + s * (A / q) + 1.0) / (s2 + s / (A * q) + 1.0));
        case BiquadFilter::lowShelf: return std::abs (A * (s2 + k * s + A) / (A * s2 + k * s + 1.0));
        case BiquadFilter::highShelf: return std::abs (A * (A * s2 + k * s + 1.0) / (s2 + k * s + A));
        // Unknown types are expected to pass the signal unchanged, so their reference magnitude is
        // 1.
        default: return 1.0;
    }
}

void configure (BiquadFilter& f, int type, float f0, float q, float gainDb)
{
    f.setSampleRate (fs);
    f.setType (type);
    f.setFrequency (f0);
    f.setQ (q);
    f.setGain (gainDb);
    // recalculate comes last so the coefficients reflect every setting stored above.
    f.recalculate();
}

double measuredGain (BiquadFilter& filter, double f)
{
    // One second of settling, one second measured: a whole number of cycles.
    return ToneMeasure::gainAt ([&] (double& s) { filter.processMonoSample (s); }, f, fs, (int) fs, (int) fs);
}
} // namespace

TEST (BiquadFilter, ConstructionIsASilentLowpassAt1kHz)
{
    BiquadFilter f;
    EXPECT_STREQ (f.getName(), "Biquad Filter");
    EXPECT_EQ (f.getType(), BiquadFilter::lowpass);
    EXPECT_EQ (f.getFrequency(), 1000.0f);
    EXPECT_EQ (f.getQ(), 0.707f);
    EXPECT_EQ (f.getGain(), 0.0f);

    // Before recalculate the default coefficients are expected to give silence, so even the first
    // sample of an impulse comes out as zero.
    double l = 1.0, r = -1.0;
    f.processStereoSample (l, r);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);
}

TEST (BiquadFilter, MeasuredMagnitudeFollowsTheCookbookResponses)
{
    struct Case { int type; float f0, q, gainDb; };
    const Case filters[] = {
        { BiquadFilter::lowpass, 1000.0f, 0.707f, 0.0f }, // -3.01 dB at f0
        { BiquadFilter::lowpass, 5000.0f, 2.0f, 0.0f },
        { BiquadFilter::highpass, 1000.0f, 0.707f, 0.0f },
        { BiquadFilter::bandpass, 2000.0f, 1.5f, 0.0f }, // unity at f0
        { BiquadFilter::notch, 1000.0f, 1.0f, 0.0f },    // zero at f0
        { BiquadFilter::peaking, 1000.0f, 1.0f, 9.0f },  // +9 dB at f0
        { BiquadFilter::peaking, 3000.0f, 0.7f, -12.0f },
        { BiquadFilter::lowShelf, 500.0f, 0.707f, 6.0f },  // +6 dB at DC, +3 dB at f0
        { BiquadFilter::highShelf, 4000.0f, 0.707f, -10.0f }, // -10 dB at Nyquist, -5 dB at f0
    };
    const double ratios[] = { 0.1, 0.5, 1.0, 2.0, 5.0 };

    for (const auto& c : filters)
    {
        for (double ratio : ratios)
        {
            // Rounding to whole hertz keeps a whole number of cycles in each one-second window;
            // for example 0.1 × 2000 gives 200 Hz.
            const double f = std::round (c.f0 * ratio);
            SCOPED_TRACE (testing::Message() << "type " << c.type << ", f0 " << c.f0 << ", Q " << c.q
                                             << ", " << c.gainDb << " dB, at " << f << " Hz");
            // A fresh filter for each tone keeps state from one measurement out of the next.
            BiquadFilter filter;
            configure (filter, c.type, c.f0, c.q, c.gainDb);
            const double expected = analyticMagnitude (c.type, f, c.f0, c.q, c.gainDb);
            // The absolute term covers the notch's near-zero response at f0, and the relative term
            // covers larger gains.
            EXPECT_NEAR (measuredGain (filter, f), expected, 1e-5 + 1e-4 * expected);
        }
    }
}

TEST (BiquadFilter, ResponseLandmarksAtTheCentreFrequency)
{
    BiquadFilter lp;
    configure (lp, BiquadFilter::lowpass, 1000.0f, 0.707f, 0.0f);
    EXPECT_NEAR (20.0 * std::log10 (measuredGain (lp, 1000.0)), -3.01, 0.005);

    BiquadFilter bp;
    configure (bp, BiquadFilter::bandpass, 1000.0f, 4.0f, 0.0f);
    // At s = j the bandpass gives (j/q)/(j/q), which is unity at f0 for any Q.
    EXPECT_NEAR (measuredGain (bp, 1000.0), 1.0, 1e-6);

    BiquadFilter shelf;
    configure (shelf, BiquadFilter::highShelf, 2000.0f, 0.707f, 8.0f);
    // A shelf gives half its dB gain at f0, so 8 dB becomes 4 dB.
    EXPECT_NEAR (20.0 * std::log10 (measuredGain (shelf, 2000.0)), 4.0, 0.001);
}

TEST (BiquadFilter, GainStaysWithinPlusMinus20dB)
{
    struct Case { float requested, stored; };
    // Requests beyond ±20 dB are stored clamped, and requests inside that range are stored
    // unchanged.
    const Case cases[] = { { 25.0f, 20.0f }, { -30.0f, -20.0f }, { 20.0f, 20.0f }, { -7.5f, -7.5f }, { 1000.0f, 20.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        BiquadFilter peak;
        configure (peak, BiquadFilter::peaking, 1000.0f, 1.0f, c.requested);
        EXPECT_EQ (peak.getGain(), c.stored);
        // The measured peak equals the stored value, so the coefficients use the clamped gain.
        EXPECT_NEAR (20.0 * std::log10 (measuredGain (peak, 1000.0)), c.stored, 1e-4);

        BiquadFilter shelf;
        shelf.setHighShelf (3, 5000.0f, 0.5f, c.requested); // the first argument is ignored
        EXPECT_EQ (shelf.getType(), BiquadFilter::highShelf);
        EXPECT_EQ (shelf.getFrequency(), 5000.0f);
        EXPECT_EQ (shelf.getQ(), 0.5f);
        EXPECT_EQ (shelf.getGain(), c.stored);
    }
}

TEST (BiquadFilter, FlatShelfAndUnknownTypesPassTheSignalThrough)
{
    struct Case { int type; float gainDb; };
    // A 0 dB high shelf makes A = 1 and H = 1; types 7 and -1 lie outside the known types and must
    // pass through whatever the gain.
    const Case cases[] = { { BiquadFilter::highShelf, 0.0f }, { 7, 6.0f }, { -1, -6.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        BiquadFilter f;
        configure (f, c.type, 3000.0f, 0.707f, c.gainDb);
        for (int i = 0; i < 100; ++i)
        {
            const double inL = std::sin (0.3 * i), inR = 1.0 - 0.01 * i;
            double l = inL, r = inR;
            f.processStereoSample (l, r);
            ASSERT_NEAR (l, inL, 1e-12);
            ASSERT_NEAR (r, inR, 1e-12);
        }
    }
}

TEST (BiquadFilter, MonoCallsLeaveTheRightChannelAlone)
{
    BiquadFilter plain;
    configure (plain, BiquadFilter::peaking, 800.0f, 2.0f, 6.0f);
    BiquadFilter interleaved;
    configure (interleaved, BiquadFilter::peaking, 800.0f, 2.0f, 6.0f);
    for (int i = 0; i < 300; ++i)
    {
        const double inL = std::sin (0.11 * i), inR = std::cos (0.05 * i);
        // m cycles through -1, 0 and 1 as the mono input.
        double l1 = inL, r1 = inR, l2 = inL, r2 = inR, m = (i % 3) - 1.0;
        plain.processStereoSample (l1, r1);
        interleaved.processStereoSample (l2, r2);
        interleaved.processMonoSample (m);
        // Equal right outputs at every step require that the mono calls touch only left-channel
        // state.
        ASSERT_EQ (r1, r2) << "step " << i;
    }
}
