/*
 * Tests two one-pole filters, OnePole and OnePoleV2, whose lowpass is y = (1 - x) in + x y[-1] and
 * whose highpass is the input minus that lowpass. prepare stores the rate and the cutoff and then
 * calls recalculate. The tests cover the behaviour before recalculation and the state hold at zero
 * cutoff. They also cover measured gains against lowpassResponse, DC blocking and channel
 * separation. One test checks that a thread reading the coefficients sees only whole pairs while
 * another thread rewrites them.
 */
#include "dsp/filters/OnePole.h"
#include "dsp/filters/OnePoleV2.h"
#include "tests/support/ToneMeasure.h"
#include <atomic>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace
{
constexpr double pi = 3.14159265358979323846;

template <typename Filter>
void prepare (Filter& f, float fs, float cutoff)
{
    f.setSampleRate (fs);
    f.setCutoff (cutoff);
    f.recalculate();
}

// The analytic lowpass response of y = (1 - x) in + x y[-1], x = exp(-2 pi fc / fs).
std::complex<double> lowpassResponse (double fc, double f, double fs)
{
    // x is the pole: fc 1000 and fs 48000 give x = exp(-0.1309), which is about 0.877.
    const double x = std::exp (-2.0 * pi * fc / fs);
    // At f = 0 the ratio is (1 - x)/(1 - x) = 1, so the lowpass passes DC at unity.
    return (1.0 - x) / (1.0 - x * std::polar (1.0, -2.0 * pi * f / fs));
}
} // namespace

TEST (OnePole, DefaultsBeforeRecalculate)
{
    // OnePole and a freshly built OnePoleV2 are silent; OnePoleV2 passes the
    // signal unchanged once its owner has initialised it.
    OnePole pole;
    OnePoleV2 fresh, initialised;
    // After resetAndInit the test expects OnePoleV2 to pass the input unchanged, while a fresh one
    // outputs zero.
    initialised.resetAndInit();
    EXPECT_STREQ (pole.getName(), "ModuleBase");
    EXPECT_STREQ (initialised.getName(), "ModuleBase");

    for (double in : { 1.0, -0.37, 12345.0 })
    {
        double a = in, b = in, c = in, d = in;
        pole.processMonoSample (a);
        fresh.processMonoSample (b);
        initialised.processStereoSample (c, d);
        EXPECT_EQ (a, 0.0);
        EXPECT_EQ (b, 0.0);
        EXPECT_EQ (c, in);
        EXPECT_EQ (d, in);
    }
    // The cutoff still reads zero even though the signal passes through.
    EXPECT_EQ (initialised.getCutoff(), 0.0f);
}

TEST (OnePole, ZeroCutoffHoldsTheStateForever)
{
    OnePole pole;
    prepare (pole, 44100.0f, 1000.0f);
    // Fifty samples of 1.0 charge the state, and held keeps the last output.
    double held = 0.0;
    for (int i = 0; i < 50; ++i)
    {
        held = 1.0;
        pole.processMonoSample (held);
    }

    pole.setCutoff (0.0f);
    pole.recalculate();
    // A zero cutoff gives x = exp(0) = 1, so b0 = 1 - x = 0 and a1 = -1; the recursion then
    // repeats its previous output whatever comes in.
    EXPECT_EQ (pole.getCoefficients().b0, 0.0);
    EXPECT_EQ (pole.getCoefficients().a1, -1.0);
    for (double in : { 0.0, 5.0, -3.0 })
    {
        double s = in;
        pole.processMonoSample (s);
        EXPECT_EQ (s, held);
    }
}

TEST (OnePole, MeasuredMagnitudeMatchesTheAnalyticResponse)
{
    struct Case { float fs, cutoff; double f; };
    const Case cases[] = {
        { 48000.0f, 1000.0f, 100.0 }, { 48000.0f, 1000.0f, 1000.0 }, { 48000.0f, 1000.0f, 9000.0 },
        { 44100.0f, 40.0f, 20.0 },    { 44100.0f, 40.0f, 400.0 },    { 96000.0f, 5000.0f, 20000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, cutoff " << c.cutoff << ", at " << c.f);
        const auto h = lowpassResponse (c.cutoff, c.f, c.fs);
        const int length = (int) c.fs; // one second: a whole number of cycles
        OnePoleV2 lp, hp;
        lp.resetAndInit();
        hp.resetAndInit();
        prepare (lp, c.fs, c.cutoff);
        prepare (hp, c.fs, c.cutoff);

        const double lpGain = ToneMeasure::gainAt ([&] (double& s) { lp.processMonoSample (s); }, c.f, c.fs, length, length);
        const double hpGain = ToneMeasure::gainAt ([&] (double& s) { hp.processMonoHighpass (s); }, c.f, c.fs, length, length);
        EXPECT_NEAR (lpGain, std::abs (h), 1e-6);
        // The highpass response is 1 - h because the highpass is the input minus the lowpass.
        EXPECT_NEAR (hpGain, std::abs (1.0 - h), 1e-6);
    }
}

TEST (OnePole, HighpassIsTheInputMinusTheLowpassAndBlocksDc)
{
    OnePole lp, hp;
    prepare (lp, 48000.0f, 135.0f);
    prepare (hp, 48000.0f, 135.0f);
    std::mt19937 rng (1234);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    for (int i = 0; i < 1000; ++i)
    {
        const double in = dist (rng);
        double l = in, h = in;
        lp.processMonoSample (l);
        hp.processMonoHighpass (h);
        // The two outputs must rebuild the input to within rounding at every step.
        ASSERT_NEAR (l + h, in, 1e-15) << "step " << i;
    }

    OnePole dc;
    prepare (dc, 48000.0f, 40.0f);
    double left = 0.0, right = 0.0;
    // One second at a 40 Hz cutoff lets the lowpass state settle on the DC input, so the highpass
    // decays to zero; the right input is twice as large, so its tolerance is doubled.
    for (int i = 0; i < 48000; ++i)
    {
        left = 1.0;
        right = -2.0;
        dc.processStereoHighpass (left, right);
    }
    EXPECT_NEAR (left, 0.0, 1e-6);
    EXPECT_NEAR (right, 0.0, 2e-6);
}

TEST (OnePole, MonoCallsLeaveTheRightChannelAlone)
{
    // Two filters get the same stereo stream; one also runs mono samples in
    // between. Its right channel must not notice.
    for (bool highpass : { false, true })
    {
        OnePole plain, interleaved;
        prepare (plain, 44100.0f, 2000.0f);
        prepare (interleaved, 44100.0f, 2000.0f);
        for (int i = 0; i < 200; ++i)
        {
            const double inL = std::sin (0.1 * i), inR = std::cos (0.07 * i);
            double l1 = inL, r1 = inR, l2 = inL, r2 = inR, m = 0.5;
            if (highpass)
            {
                plain.processStereoHighpass (l1, r1);
                interleaved.processStereoHighpass (l2, r2);
                interleaved.processMonoHighpass (m);
            }
            else
            {
                plain.processStereoSample (l1, r1);
                interleaved.processStereoSample (l2, r2);
                interleaved.processMonoSample (m);
            }
            ASSERT_EQ (r1, r2) << "step " << i << (highpass ? " (highpass)" : "");
        }
    }
}

TEST (OnePole, CoefficientsChangeAsOnePairWhileAnotherThreadReads)
{
    OnePole a, b, pole;
    prepare (a, 44100.0f, 100.0f);
    prepare (b, 44100.0f, 15000.0f);
    prepare (pole, 44100.0f, 100.0f);

    // started makes the reader wait until the writer has finished at least one recalculate.
    std::atomic<bool> started { false }, stop { false };
    std::thread writer ([&] {
        for (int i = 0; ! stop; ++i)
        {
            pole.setCutoff (i % 2 == 0 ? 15000.0f : 100.0f);
            pole.recalculate();
            started = true;
        }
    });

    // Two sets match only when both coefficients are equal.
    const auto matches = [] (const OnePole::Coefficients& x, const OnePole::Coefficients& y) {
        return x.b0 == y.b0 && x.a1 == y.a1;
    };
    while (! started)
        std::this_thread::yield();
    long torn = 0;
    for (int i = 0; i < 10000000 && started; ++i) // the atomic test keeps each read in the loop
    {
        const auto set = pole.getCoefficients(); // one read, as a sample takes it
        // A torn read would pair b0 from one cutoff with a1 from the other and would match neither
        // reference.
        torn += (matches (set, a.getCoefficients()) || matches (set, b.getCoefficients())) ? 0 : 1;
    }
    stop = true;
    writer.join();
    EXPECT_EQ (torn, 0);
}
