#include "dsp/chirp/ChirpEq.h"
#include "tests/support/ImpulseResponse.h"
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

std::unique_ptr<ChirpEq> makeEq (float fs, float chirpHz, float resonance, float bandwidth)
{
    auto eq = std::make_unique<ChirpEq>();
    eq->setSampleRate (fs);
    eq->setChirpFrequency (chirpHz);
    eq->setResonance (resonance);
    eq->setBandwidth (bandwidth);
    eq->recalculate();
    return eq;
}

std::vector<double> monoImpulseResponse (ChirpEq& eq, int n)
{
    return ImpulseResponse::record ([&] (double& s) { eq.processMonoSample (s); }, n);
}

/** Both channels' outputs after n samples of a constant 1.0. */
std::pair<double, double> settle (ChirpEq& eq, int n)
{
    double l = 0.0, r = 0.0;
    for (int i = 0; i < n; ++i)
    {
        l = 1.0;
        r = 1.0;
        eq.processStereoSample (l, r);
    }
    return { l, r };
}
} // namespace

TEST (ChirpEq, StretchedDelaySplitsIntoIntegerAndAllpassFraction)
{
    struct Case { float fs; float chirpHz; float ratio; int k; double d; };
    const Case cases[] = {
        { 44100.0f, 4410.0f, 5.0f, 4, 1.0 },
        { 44100.0f, 4900.0f, 4.5f, 3, 1.5 }, // 4.5 goes to the even neighbour 4
        { 52000.0f, 4000.0f, 6.5f, 5, 1.5 }, // 6.5 goes to 6
        { 44000.0f, 4000.0f, 5.5f, 5, 0.5 }, // 5.5 goes to 6
        { 35000.0f, 5000.0f, 3.5f, 3, 0.5 }, // 3.5 goes to 4
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ratio);
        const auto eq = makeEq (c.fs, c.chirpHz, 135.0f, 1500.0f);
        EXPECT_EQ (eq->getRatio(), c.ratio);
        EXPECT_EQ (eq->getDelaySamples(), c.k);
        EXPECT_DOUBLE_EQ ((1.0 - eq->getAllpassCoefficient()) / (1.0 + eq->getAllpassCoefficient()), c.d);
    }
    EXPECT_EQ (makeEq (44100.0f, 4410.0f, 135.0f, 1500.0f)->getAllpassCoefficient(), 0.0);
    EXPECT_DOUBLE_EQ (makeEq (44100.0f, 4900.0f, 135.0f, 1500.0f)->getAllpassCoefficient(), -0.2);
}

// With an integer ratio the stretched delay is exactly z^-5: the block is a
// comb of resonators of peak gain 1 at k 2 f_chirp +- f_res, with zeros at
// k 2 f_chirp.
TEST (ChirpEq, IntegerRatioGivesTheResonanceCombWithUnitPeaks)
{
    const double fs = 44100.0;
    const auto eq = makeEq ((float) fs, 4410.0f, 1000.0f, 300.0f);
    const auto h = monoImpulseResponse (*eq, 16384);
    const auto gainAt = [&] (double hz) { return std::abs (ImpulseResponse::responseAt (h, 2.0 * pi * hz / fs)); };

    for (double peak : { 1000.0, 8820.0 - 1000.0, 8820.0 + 1000.0, 17640.0 - 1000.0 })
        EXPECT_NEAR (gainAt (peak), 1.0, 1e-5) << peak << " Hz";
    for (double zero : { 0.0, 8820.0, 17640.0 })
        EXPECT_NEAR (gainAt (zero), 0.0, 1e-9) << zero << " Hz";
    EXPECT_LT (gainAt (4410.0), 0.2); // between two resonances
}

// With a fractional ratio the four allpass sections carry the fraction: the
// measured response must be g0 (1 - E^2) / (1 + a1 E + a2 E^2) with
// E = z^-K (c + z^-1) / (1 + c z^-1).
TEST (ChirpEq, ResponseIsTheResonatorInTheStretchedDelay)
{
    struct Case { float fs; float chirpHz; float resonance; float bandwidth; };
    const Case cases[] = {
        { 44100.0f, 4350.0f, 135.0f, 1500.0f }, // the spring engine's setting
        { 48000.0f, 4350.0f, 135.0f, 1500.0f },
        { 44100.0f, 4900.0f, 1000.0f, 300.0f },
        { 192000.0f, 4350.0f, 2000.0f, 400.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, ratio " << c.fs * 0.5f / c.chirpHz);
        const auto eq = makeEq (c.fs, c.chirpHz, c.resonance, c.bandwidth);
        ASSERT_FALSE (eq->isLowpassMode());
        const auto h = monoImpulseResponse (*eq, 32768);

        const double cf = eq->getAllpassCoefficient();
        for (double hz : { 50.0, 135.0, 1000.0, 3000.0, 7000.0, 12000.0, 20000.0 })
        {
            const double w = 2.0 * pi * hz / (double) c.fs;
            const auto z1 = std::polar (1.0, -w);
            const auto e = std::pow (z1, eq->getDelaySamples()) * (cf + z1) / (1.0 + cf * z1);
            const auto expected = eq->getInputGain() * (1.0 - e * e)
                                  / (1.0 + eq->getFeedback1() * e + eq->getFeedback2() * e * e);
            EXPECT_NEAR (std::abs (ImpulseResponse::responseAt (h, w) - expected), 0.0, 1e-9) << hz << " Hz";
        }
    }
}

TEST (ChirpEq, StereoChannelsAreIndependentAndMonoIsTheLeftChannel)
{
    const auto stereo = makeEq (44100.0f, 4350.0f, 135.0f, 1500.0f);
    const auto mono = makeEq (44100.0f, 4350.0f, 135.0f, 1500.0f);
    for (int i = 0; i < 500; ++i)
    {
        double l = i == 0 ? 1.0 : 0.0, r = i == 0 ? -4.0 : 0.0, m = l;
        stereo->processStereoSample (l, r);
        mono->processMonoSample (m);
        ASSERT_EQ (r, -4.0 * l) << "sample " << i;
        ASSERT_EQ (m, l) << "sample " << i;
    }
}

TEST (ChirpEq, SilentUntilRecalculated)
{
    auto eq = std::make_unique<ChirpEq>();
    for (int i = 0; i < 100; ++i)
    {
        double l = 1.0, r = -1.0;
        eq->processStereoSample (l, r);
        ASSERT_EQ (l, 0.0);
        ASSERT_EQ (r, 0.0);
    }
}

TEST (ChirpEq, OnePoleLowpassBelow34050HzAndResonatorAgainAbove)
{
    auto eq = makeEq (32000.0f, 4350.0f, 135.0f, 1500.0f);
    ASSERT_TRUE (eq->isLowpassMode());

    // Impulse response (1 - x) x^n with x = exp (-2 pi B / fs).
    const double x = std::exp (-2.0 * pi * 1500.0 / 32000.0);
    const auto h = monoImpulseResponse (*eq, 50);
    for (int n = 0; n < 50; ++n)
        EXPECT_NEAR (h[(size_t) n], (1.0 - x) * std::pow (x, n), 1e-7) << "sample " << n;

    eq->reset();
    const auto lowpassed = settle (*eq, 2000);
    EXPECT_NEAR (lowpassed.first, 1.0, 1e-9);
    EXPECT_NEAR (lowpassed.second, 1.0, 1e-9);

    // Back above the edge (rate first, then the ratio that depends on it): the
    // resonator's numerator 1 - E^2 blocks a constant input.
    eq->setSampleRate (48000.0f);
    eq->setChirpFrequency (4350.0f);
    eq->recalculate();
    EXPECT_FALSE (eq->isLowpassMode());
    EXPECT_EQ (eq->getDelaySamples(), 5); // 5.517 -> 6, minus 1
    const auto blocked = settle (*eq, 20000);
    EXPECT_NEAR (blocked.first, 0.0, 1e-9);
    EXPECT_NEAR (blocked.second, 0.0, 1e-9);

    eq->setSampleRate (34049.0f);
    EXPECT_TRUE (eq->isLowpassMode());
    eq->setSampleRate (34050.0f);
    EXPECT_FALSE (eq->isLowpassMode());
}
