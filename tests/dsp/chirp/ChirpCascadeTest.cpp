/*
 * Checks the ChirpLowDS and ChirpHighDS allpass cascades. It covers the exact z^-N delay at
 * coefficient zero, the truncation and limits of the section count, and energy and per-section
 * group delay from an impulse. It also checks that mono matches the stereo left channel, that
 * reset restarts the state, and that paired and block steps reproduce single steps bit for bit.
 * Cascades are heap objects built by makeCascade, which sets the section count and then the
 * coefficient. Inputs come from StereoSignal, whose fixed seeds make every run identical.
 */
#include "dsp/chirp/ChirpHighDS.h"
#include "dsp/chirp/ChirpLowDS.h"
#include "tests/support/ImpulseResponse.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Left and right are drawn alternately from one generator, so each seed fixes both channels;
// different seeds give unrelated signals.
struct StereoSignal
{
    explicit StereoSignal (int n, unsigned seed = 1234) // fixed seed: failures replay
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> dist (-1.0, 1.0);
        for (int i = 0; i < n; ++i)
        {
            left.push_back (dist (rng));
            right.push_back (dist (rng));
        }
    }

    std::vector<double> left, right;
};

template <typename Cascade>
std::unique_ptr<Cascade> makeCascade (float stages, float a)
{
    auto c = std::make_unique<Cascade>();
    c->setNumStages (stages);
    c->setCoefficient (a);
    return c;
}

// With a = 0 every section is a pure unit delay, so the cascade is z^-N exactly.
template <typename Cascade>
void expectExactDelay (int stages)
{
    SCOPED_TRACE (stages);
    const StereoSignal in (400);
    // Separate stereo and mono cascades, so neither run disturbs the other's state.
    auto stereo = makeCascade<Cascade> ((float) stages, 0.0f);
    auto mono = makeCascade<Cascade> ((float) stages, 0.0f);
    ASSERT_EQ (stereo->getNumStages(), stages);

    for (int i = 0; i < 400; ++i)
    {
        double l = in.left[(size_t) i], r = in.right[(size_t) i], m = in.left[(size_t) i];
        stereo->processStereoSample (l, r);
        mono->processMonoSample (m);
        // Example with 100 sections: sample 150 must be input 50, and samples 0 to 99 must be zero
        // because the cascade starts empty.
        const double expectedLeft = i >= stages ? in.left[(size_t) (i - stages)] : 0.0;
        const double expectedRight = i >= stages ? in.right[(size_t) (i - stages)] : 0.0;
        // Exact equality holds because a zero coefficient leaves nothing to round.
        ASSERT_EQ (l, expectedLeft) << "sample " << i;
        ASSERT_EQ (r, expectedRight) << "sample " << i;
        ASSERT_EQ (m, expectedLeft) << "sample " << i;
    }
}
} // namespace

TEST (ChirpCascade, ZeroCoefficientDelaysByExactlyTheSectionCount)
{
    expectExactDelay<ChirpLowDS> (1);
    expectExactDelay<ChirpLowDS> (100);
    expectExactDelay<ChirpLowDS> (110);
    expectExactDelay<ChirpHighDS> (1);
    expectExactDelay<ChirpHighDS> (100);
}

TEST (ChirpCascade, SectionCountIsTruncatedAndLimited)
{
    struct Case { float n; int low; int high; };
    // Each row gives the input, then the expected counts for low and high: low is capped at 110,
    // high at 100, fractions are truncated (3.9 gives 3), and anything below one, NaN included,
    // gives 1.
    const Case cases[] = {
        { 250.0f, 110, 100 }, { 110.5f, 110, 100 }, { 100.0f, 100, 100 }, { 3.9f, 3, 3 },
        { 1.0f, 1, 1 },
        // Fewer than one section has no recursion to run: the blocks keep one.
        { 0.5f, 1, 1 }, { -4.0f, 1, 1 }, { std::numeric_limits<float>::quiet_NaN(), 1, 1 },
    };
    auto low = std::make_unique<ChirpLowDS>();
    auto high = std::make_unique<ChirpHighDS>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        low->setNumStages (c.n);
        high->setNumStages (c.n);
        EXPECT_EQ (low->getNumStages(), c.low);
        EXPECT_EQ (high->getNumStages(), c.high);
    }

    // resetAndInit must restore 100 sections and a coefficient equal to the double 0.6, whatever
    // count was set before.
    low->resetAndInit();
    EXPECT_EQ (low->getNumStages(), 100);
    EXPECT_EQ (low->getCoefficient(), 0.6);
}

// Energy preservation alone would also pass a cascade with the coefficient's
// sign flipped; the group delay at several frequencies pins the sections down.
TEST (ChirpCascade, ImpulseKeepsItsEnergyAndEachSectionAddsTheAllpassDelay)
{
    const float coefficients[] = { 0.6f, 0.777f, -0.5f, -0.85f };
    const double frequencies[] = { 0.05, 0.5, 1.5, 2.8 };
    for (float a : coefficients)
    {
        SCOPED_TRACE (a);
        auto cascade = makeCascade<ChirpHighDS> (100.0f, a);
        std::vector<double> left, right;
        // Energy is summed over 32768 samples, so whatever the tail still holds past that must fit
        // inside the 1e-9 tolerance.
        for (int i = 0; i < 32768; ++i)
        {
            // A right impulse of -0.5 must keep energy 0.25, which separates the channels.
            double l = i == 0 ? 1.0 : 0.0, r = i == 0 ? -0.5 : 0.0;
            cascade->processStereoSample (l, r);
            left.push_back (l);
            right.push_back (r);
        }

        double energyLeft = 0.0, energyRight = 0.0;
        for (size_t i = 0; i < left.size(); ++i)
        {
            energyLeft += left[i] * left[i];
            energyRight += right[i] * right[i];
        }
        EXPECT_NEAR (energyLeft, 1.0, 1e-9);
        EXPECT_NEAR (energyRight, 0.25, 1e-9);

        const double ad = (double) a;
        for (double w : frequencies)
        {
            // Group delay of a first-order allpass section times 100 sections. Example: a = 0.6, w
            // = 0.05 gives 0.64 / (1 + 1.2 * 0.99875 + 0.36) = 0.2501 per section, about 25.0
            // samples. The tolerance is relative.
            const double expected = 100.0 * (1.0 - ad * ad) / (1.0 + 2.0 * ad * std::cos (w) + ad * ad);
            EXPECT_NEAR (ImpulseResponse::groupDelayAt (left, w), expected, 1e-6 * expected) << "w " << w;
        }
    }
}

TEST (ChirpCascade, MonoRunsOnTheLeftStateAndResetRestartsTheCascade)
{
    const StereoSignal in (3000);
    // Same settings on both, so the mono output must equal the stereo left output sample by
    // sample.
    auto stereo = makeCascade<ChirpLowDS> (100.0f, 0.7f);
    auto mono = makeCascade<ChirpLowDS> (100.0f, 0.7f);
    std::vector<double> first;
    for (int i = 0; i < 3000; ++i)
    {
        double l = in.left[(size_t) i], r = in.right[(size_t) i], m = in.left[(size_t) i];
        stereo->processStereoSample (l, r);
        mono->processMonoSample (m);
        ASSERT_EQ (m, l) << "sample " << i;
        // The right outputs are kept to compare against the run after reset.
        first.push_back (r);
    }

    // After reset the same input must give the same right outputs exactly, so reset must clear
    // every section's state.
    stereo->reset();
    for (int i = 0; i < 3000; ++i)
    {
        double a = in.left[(size_t) i], b = in.right[(size_t) i];
        stereo->processStereoSample (a, b);
        ASSERT_EQ (b, first[(size_t) i]) << "sample " << i;
    }
}

TEST (ChirpCascade, PairedStepsEqualTwoSingleSteps)
{
    const StereoSignal inA (2000, 1), inB (2000, 2);
    // The last row pairs cascades of unequal length, 100 and 60 sections.
    const int stageCounts[][2] = { { 100, 100 }, { 7, 7 }, { 1, 1 }, { 100, 60 } };
    for (const auto& counts : stageCounts)
    {
        SCOPED_TRACE (testing::Message() << counts[0] << " and " << counts[1] << " sections");
        // [0] and [1] in pairs, [2] and [3] alone; stereo and mono.
        std::unique_ptr<ChirpLowDS> stereo[4], mono[4];
        for (int c = 0; c < 4; ++c)
        {
            // Even indices take the first count and 0.7, odd indices the second count and 0.777,
            // so [0] matches [2] and [1] matches [3].
            const float stages = (float) counts[c % 2];
            const float a = c % 2 == 0 ? 0.7f : 0.777f;
            stereo[c] = makeCascade<ChirpLowDS> (stages, a);
            mono[c] = makeCascade<ChirpLowDS> (stages, a);
        }

        for (int i = 0; i < 2000; ++i)
        {
            double s[4][2], m[4];
            for (int c = 0; c < 4; ++c)
            {
                const auto& in = c % 2 == 0 ? inA : inB;
                s[c][0] = in.left[(size_t) i];
                s[c][1] = in.right[(size_t) i];
                // Mono cascades are fed the right channel.
                m[c] = in.right[(size_t) i];
            }
            ChirpLowDS::processStereoPair (*stereo[0], s[0][0], s[0][1], *stereo[1], s[1][0], s[1][1]);
            ChirpLowDS::processMonoPair (*mono[0], m[0], *mono[1], m[1]);
            for (int c = 2; c < 4; ++c)
            {
                stereo[c]->processStereoSample (s[c][0], s[c][1]);
                mono[c]->processMonoSample (m[c]);
            }
            // Each paired result must equal its single-step twin exactly.
            for (int c = 0; c < 2; ++c)
            {
                ASSERT_EQ (s[c][0], s[c + 2][0]) << "sample " << i;
                ASSERT_EQ (s[c][1], s[c + 2][1]) << "sample " << i;
                ASSERT_EQ (m[c], m[c + 2]) << "sample " << i;
            }
        }
    }
}

// The block steps keep several samples in flight, each a section behind the
// one before; they must give exactly the single steps' results whatever the
// block length (whole groups of steps in flight and the rest), the spacing of
// the samples and the single steps in between, which continue the parity.
TEST (ChirpCascade, BlockStepsEqualSingleSteps)
{
    constexpr int length = 1500;
    const StereoSignal inA (length, 3), inB (length, 4);
    const int stageCounts[][2] = { { 100, 100 }, { 7, 7 }, { 2, 2 }, { 1, 1 }, { 100, 60 } };
    // Twelve lengths, including 0 and 1, reused in cycles of twelve blocks.
    const int blockLengths[] = { 13, 4, 1, 0, 7, 2, 9, 3, 6, 5, 11, 8 };
    for (const auto& counts : stageCounts)
        for (int every : { 1, 3 })
        {
            SCOPED_TRACE (testing::Message() << counts[0] << " and " << counts[1] << " sections, every " << every);
            // [0] and [1] (A and B) one sample at a time, [2] and [3] in blocks; stereo and mono.
            std::unique_ptr<ChirpLowDS> stereo[4], mono[4];
            for (int c = 0; c < 4; ++c)
            {
                const float stages = (float) counts[c % 2];
                // B gets a negative coefficient, unlike the paired-step test.
                const float a = c % 2 == 0 ? 0.7f : -0.777f;
                stereo[c] = makeCascade<ChirpLowDS> (stages, a);
                mono[c] = makeCascade<ChirpLowDS> (stages, a);
            }

            // A sample's inputs as a row: A L, A R, B L, B R; mono A, B.
            const auto inputs = [&] (int i, double* s, double* m)
            {
                s[0] = inA.left[(size_t) i];
                s[1] = inA.right[(size_t) i];
                s[2] = inB.left[(size_t) i];
                s[3] = inB.right[(size_t) i];
                m[0] = inA.left[(size_t) i];
                m[1] = inB.right[(size_t) i];
            };
            const auto singleStep = [&] (int i, double* s, double* m)
            {
                inputs (i, s, m);
                stereo[0]->processStereoSample (s[0], s[1]);
                stereo[1]->processStereoSample (s[2], s[3]);
                mono[0]->processMonoSample (m[0]);
                mono[1]->processMonoSample (m[1]);
            };

            for (int i = 0, b = 0; i < length; ++b)
            {
                // Rows of four as in the spring engine, used every `every` rows.
                const int n = std::min (blockLengths[b % 12], length - i);
                // Example with n = 13 and every = 3: rows start 12 doubles apart, the last row at
                // 144, and the buffer holds 160 doubles, so the final four-value row fits.
                const int stride = 4 * every;
                std::vector<double> s ((size_t) (stride * n + 4)), m ((size_t) (stride * n + 4));
                for (int k = 0; k < n; ++k)
                    inputs (i + k, s.data() + stride * k, m.data() + stride * k);
                // Stereo A reads lanes 0 and 1 of each row and B lanes 2 and 3; mono A reads lane
                // 0 and B lane 1.
                ChirpLowDS::processStereoPairBlock (*stereo[2], s.data(), *stereo[3], s.data() + 2, n, stride);
                ChirpLowDS::processMonoPairBlock (*mono[2], m.data(), *mono[3], m.data() + 1, n, stride);

                for (int k = 0; k < n; ++k, ++i)
                {
                    double expected[4], expectedMono[2];
                    // The reference cascades advance one sample per compared output, so they stay
                    // in step with the block cascades.
                    singleStep (i, expected, expectedMono);
                    for (int q = 0; q < 4; ++q)
                        ASSERT_EQ (s[(size_t) (stride * k + q)], expected[q]) << "sample " << i << " lane " << q;
                    for (int q = 0; q < 2; ++q)
                        ASSERT_EQ (m[(size_t) (stride * k + q)], expectedMono[q]) << "sample " << i << " lane " << q;
                }

                // After every fourth block, if input remains, one paired single step runs on the
                // block cascades and i advances, so the next block has to continue from that
                // state.
                if (b % 4 == 3 && i < length)
                {
                    double expected[4], expectedMono[2], got[4], gotMono[2];
                    singleStep (i, expected, expectedMono);
                    // The paired step gets the same inputs as the reference step just taken.
                    inputs (i, got, gotMono);
                    ChirpLowDS::processStereoPair (*stereo[2], got[0], got[1], *stereo[3], got[2], got[3]);
                    ChirpLowDS::processMonoPair (*mono[2], gotMono[0], *mono[3], gotMono[1]);
                    for (int q = 0; q < 4; ++q)
                        ASSERT_EQ (got[q], expected[q]) << "sample " << i << " lane " << q;
                    for (int q = 0; q < 2; ++q)
                        ASSERT_EQ (gotMono[q], expectedMono[q]) << "sample " << i << " lane " << q;
                    ++i;
                }
            }
        }
}
