/*
 * Checks the fixed and the modulated allpass delay blocks by feeding sample sequences through them
 * and comparing each output with a closed-form impulse response or, exactly, with another block
 * given the same input. The helpers build a unit impulse or seeded noise. runPlain and
 * runModulated each make a fresh block, set its length and gain, and process a copy of the input
 * through the mono path. Modulated behaviour is pinned down by equivalence: a constant control
 * must reproduce a plain block of the resulting length, and the stereo and shared-control forms
 * must match mono or two-control runs bit for bit.
 */
#include "dsp/delays/DelayingAllpassFilterS.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace
{
// A fixed seed makes every noise call return the same sequence, which the exact ASSERT_EQ
// comparisons between separate runs rely on, and SCOPED_TRACE reports it.
constexpr unsigned seed = 20240611;

// A new generator per call means two calls of the same count give identical vectors, and a shorter
// call is a prefix of a longer one.
std::vector<double> noise (size_t count)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> v (count);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

std::vector<double> impulse (size_t count)
{
    std::vector<double> v (count, 0.0);
    v[0] = 1.0;
    return v;
}

// The input is copied, so callers can reuse it, and each call builds its own block, so no state
// carries over from one call to the next.
std::vector<double> runPlain (int length, float gain, const std::vector<double>& in)
{
    DelayingAllpassFilterS ap;
    ap.setLength (length);
    ap.setGain (gain);
    std::vector<double> out (in);
    for (auto& x : out)
        ap.processMonoSample (x);
    return out;
}

std::vector<double> runModulated (int length, int depth, float gain, float mod, const std::vector<double>& in)
{
    ModDelayingAllpassFilterS ap;
    ap.setLength (length, depth);
    ap.setGain (gain);
    std::vector<double> out (in);
    for (auto& x : out)
        ap.processModulatedMono (x, mod);
    return out;
}
} // namespace

TEST (DelayingAllpassFilterS, ImpulseResponseIsGThenOneMinusGSquaredEveryNSamples)
{
    struct Case { int length; float gain; };
    // For length 7 and gain 0.65 the expected values are 0.65 at sample 0, 1 - 0.4225 = 0.5775 at
    // sample 7 and 0.5775 × -0.65 = -0.375375 at sample 14. Gain 0 reduces the block to a bare
    // delay of the length, and length 1 puts an echo on every sample.
    const Case cases[] = { { 1, 0.5f }, { 7, 0.65f }, { 156, 0.6f }, { 13, -0.75f }, { 9, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        // Five full echoes plus three samples past the last, so the samples between multiples of
        // the length are also checked to be zero.
        const auto out = runPlain (c.length, c.gain, impulse ((size_t) c.length * 5 + 3));
        const double g = c.gain;

        for (size_t k = 0; k < out.size(); ++k)
        {
            double expected = 0.0;
            if (k == 0)
                expected = g;
            else if (k % (size_t) c.length == 0)
                expected = (1.0 - g * g) * std::pow (-g, (double) (k / (size_t) c.length) - 1.0);
            ASSERT_NEAR (out[k], expected, 1e-14) << "sample " << k;
        }
    }
}

TEST (DelayingAllpassFilterS, PreservesEnergyAndKeepsChannelsApart)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    constexpr int length = 37;
    constexpr float gain = 0.7f;
    auto in = noise (1000);
    // Each pass through the 37-sample memory scales the tail by 0.7, so after 150 passes it is
    // near 0.7^150, about 6e-24.
    in.resize (in.size() + 150 * length, 0.0); // let the tail decay far below the tolerance

    const auto out = runPlain (length, gain, in);
    double inEnergy = 0.0, outEnergy = 0.0;
    for (size_t k = 0; k < in.size(); ++k)
    {
        inEnergy += in[k] * in[k];
        outEnergy += out[k] * out[k];
    }
    EXPECT_NEAR (outEnergy / inEnergy, 1.0, 1e-9);

    // Stereo is two mono allpasses sharing only the write position.
    DelayingAllpassFilterS stereo;
    stereo.setLength (length);
    stereo.setGain (gain);
    // The right channel gets an impulse while the left gets noise, and each must equal its own
    // mono run, so nothing may leak between them; getLastOutput must then report the right
    // channel's final sample.
    const auto right = runPlain (length, gain, impulse (in.size()));
    for (size_t k = 0; k < in.size(); ++k)
    {
        double l = in[k], r = k == 0 ? 1.0 : 0.0;
        stereo.processStereoSample (l, r);
        ASSERT_EQ (l, out[k]) << "sample " << k;
        ASSERT_EQ (r, right[k]) << "sample " << k;
    }
    EXPECT_EQ (stereo.getLastOutput(), right.back());
}

TEST (ModDelayingAllpassFilterS, ConstantModulationMatchesAPlainAllpassOfTheResultingLength)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    struct Case { int length, depth; float mod; int plainLength; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The plain length is the length minus depth times mod, with mod below 0 or NaN acting as 0
    // and above 1 acting as 1: 11, 4, 0.75 gives 11 - 3 = 8, 31, 30, 1 leaves a 1-sample allpass,
    // and depth 0 ignores the control.
    const Case cases[] = {
        { 23, 5, 0.0f, 23 },  { 23, 5, 1.0f, 18 },  { 23, 5, -0.4f, 23 }, { 23, 5, 3.0f, 18 },
        { 23, 5, nan, 23 },   { 11, 2, 0.5f, 10 },  { 11, 4, 0.75f, 8 },  { 31, 30, 1.0f, 1 },
        { 17, 0, 1.0f, 17 },
    };
    const auto in = noise (400); // many turns of the memory, so the read wraps too

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "N " << c.length << " depth " << c.depth << " mod " << c.mod);
        const auto expected = runPlain (c.plainLength, 0.6f, in);
        const auto actual = runModulated (c.length, c.depth, 0.6f, c.mod, in);
        for (size_t k = 0; k < in.size(); ++k)
            ASSERT_EQ (actual[k], expected[k]) << "sample " << k;
    }
}

TEST (ModDelayingAllpassFilterS, FractionalDelaySplitsAnImpulseBetweenNeighbours)
{
    // depth x mod = whole + fraction: the impulse leaves at N - whole - 1 with
    // weight fraction and at N - whole with weight 1 - fraction (gain 0).
    struct Case { int length, depth; float mod; int whole; double fraction; };
    // With gain 0 the block is a pure interpolated delay: for 9, 6, 0.375 the product is 2.25, so
    // the impulse arrives at sample 9 - 2 - 1 = 6 with weight 0.25 and at sample 7 with weight
    // 0.75. Only samples below the length are checked, so in the first two cases the arrival at
    // sample 10 is not seen.
    const Case cases[] = {
        { 10, 1, 0.5f, 0, 0.5 }, { 10, 3, 0.25f, 0, 0.75 }, { 12, 8, 0.3125f, 2, 0.5 }, { 9, 6, 0.375f, 2, 0.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "N " << c.length << " depth " << c.depth << " mod " << c.mod);
        const auto out = runModulated (c.length, c.depth, 0.0f, c.mod, impulse ((size_t) c.length));
        for (int k = 0; k < c.length; ++k)
        {
            double expected = 0.0;
            if (k == c.length - c.whole - 1)
                expected = c.fraction;
            else if (k == c.length - c.whole)
                expected = 1.0 - c.fraction;
            EXPECT_DOUBLE_EQ (out[(size_t) k], expected) << "sample " << k;
        }
    }

    // After one step the read position is depth times control, 3 × 0.5 = 1.5.
    ModDelayingAllpassFilterS ap;
    ap.setLength (10, 3);
    double x = 0.0;
    ap.processModulatedMono (x, 0.5f);
    EXPECT_FLOAT_EQ (ap.getReadPosition(), 1.5f);
}

TEST (ModDelayingAllpassFilterS, StereoIsTwoMonoBlocksEachWithItsOwnModulation)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    constexpr int length = 29, depth = 6;
    const auto in = noise (300);

    for (const float modRight : { 0.3f, 0.9f })
    {
        ModDelayingAllpassFilterS stereo, leftOnly, rightOnly;
        for (auto* ap : { &stereo, &leftOnly, &rightOnly })
        {
            ap->setLength (length, depth);
            ap->setGain (0.75f);
        }

        for (size_t k = 0; k < in.size(); ++k)
        {
            // A slowly moving control, as the engines' oscillators give.
            const float modLeft = 0.5f + 0.5f * std::sin ((float) k * 0.05f);
            double l = in[k], r = -in[k], monoL = in[k], monoR = -in[k];
            stereo.processModulatedStereo (l, r, modLeft, modRight);
            leftOnly.processModulatedMono (monoL, modLeft);
            rightOnly.processModulatedMono (monoR, modRight);
            ASSERT_EQ (l, monoL) << "sample " << k;
            ASSERT_EQ (r, monoR) << "sample " << k;
        }
    }
}

TEST (AllpassBlocks, NamesResetAndLengthChanges)
{
    DelayingAllpassFilterS plain;
    ModDelayingAllpassFilterS modulated;
    EXPECT_STREQ (plain.getName(), "DelayingAllpassFilter");
    EXPECT_STREQ (modulated.getName(), "ModDelayAllpassFilter");

    plain.setLength (12);
    plain.setGain (0.5f);
    modulated.setLength (12, 3);
    modulated.setGain (0.5f);
    for (int k = 0; k < 9; ++k)
    {
        double a = 1.0, b = 1.0, c = 1.0, d = 1.0;
        plain.processStereoSample (a, b);
        modulated.processModulatedStereo (c, d, 0.4f, 0.4f);
    }

    // reset empties the memories: silence in, silence out.
    plain.reset();
    modulated.reset();
    for (int k = 0; k < 24; ++k)
    {
        double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
        plain.processStereoSample (a, b);
        modulated.processModulatedStereo (c, d, 1.0f, 0.0f);
        ASSERT_EQ (a + b + c + d, 0.0);
    }

    // A shorter memory that no longer holds the write position restarts it at
    // 0, and the block behaves as a fresh one of the new length.
    ASSERT_EQ (plain.getWriteIndex(), 9);
    // Thirty-three stereo steps on a 12-sample memory leave the write position at 33 mod 12 = 9,
    // which also shows that reset kept it; 9 does not fit a 5-sample memory, so both blocks
    // restart at 0.
    plain.setLength (5);
    modulated.setLength (5, 2);
    EXPECT_EQ (plain.getWriteIndex(), 0);
    EXPECT_EQ (modulated.getWriteIndex(), 0);
    const auto in = noise (60);
    const auto fresh = runPlain (5, 0.5f, in);
    const auto freshModulated = runModulated (5, 2, 0.5f, 0.5f, in);
    for (size_t k = 0; k < in.size(); ++k)
    {
        double a = in[k], b = in[k], c = in[k], d = in[k];
        plain.processStereoSample (a, b);
        modulated.processModulatedStereo (c, d, 0.5f, 0.5f);
        ASSERT_EQ (a, fresh[k]);
        ASSERT_EQ (c, freshModulated[k]);
    }
}

TEST (ModDelayingAllpassFilterS, OneControlForBothChannelsEqualsTheTwoControlForm)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    const auto in = noise (2000);
    const struct { int length; int depth; } cases[] = { { 29, 6 }, { 2393, 95 }, { 3, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        ModDelayingAllpassFilterS shared, separate;
        for (auto* ap : { &shared, &separate })
        {
            ap->setLength (c.length, c.depth);
            ap->setGain (0.7f);
        }

        for (size_t k = 0; k < in.size(); ++k)
        {
            // Sweeps the whole depth and past both ends, so the read point wraps every way.
            const float mod = 0.5f + 0.8f * std::sin ((float) k * 0.013f);
            // The right input reads the noise at index 7k mod 2000, a different sequence from the
            // left, so the two channels carry unrelated signals.
            double l = in[k], r = 0.5 * in[(k * 7) % in.size()];
            double l2 = l, r2 = r;
            shared.processModulatedStereo (l, r, mod);
            separate.processModulatedStereo (l2, r2, mod, mod);
            ASSERT_EQ (l, l2) << "sample " << k;
            ASSERT_EQ (r, r2) << "sample " << k;
        }
    }
}
