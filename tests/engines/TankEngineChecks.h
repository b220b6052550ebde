#pragma once

#include "support/EngineTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

/** Behaviour that every tank engine shows, checked through the engine
    interface: exact silence, decaying tails, how the channels meet in each
    StereoOn form, the tail cleared by a StereoOn toggle, the Tone direction and
    bounded output at any rate. Each test file runs them on its own engine. */
namespace TankEngineChecks
{
    using namespace EngineTestSupport;

    constexpr float rate = 48000.0f;
    constexpr int blockSize = 256;
    constexpr uint32_t seed = 20240611u; // printed in every failure through the trace below

    template <typename Engine>
    std::unique_ptr<Engine> prepared (float stereoOn, float reverb = 0.5f, float tone = 0.5f, float fs = rate)
    {
        auto engine = std::make_unique<Engine>();
        Settings s;
        s.stereoOn = stereoOn;
        s.reverb = reverb;
        s.tone = tone;
        prepare (*engine, fs, blockSize, s);
        return engine;
    }

    inline std::vector<float> silence (int n) { return std::vector<float> ((size_t) n, 0.0f); }
    inline std::vector<float> testNoise (int n, uint32_t offset = 0) { return noise (n, seed + offset, 0.5f); }

    /** Share of a signal's energy in its first difference: larger means brighter. */
    inline double brightness (const std::vector<float>& x, size_t from, size_t to)
    {
        double diff = 0.0;
        for (size_t i = from + 1; i < to; ++i)
            diff += ((double) x[i] - x[i - 1]) * ((double) x[i] - x[i - 1]);
        return diff / energy (x, from, to);
    }

    template <typename Engine>
    void expectSilenceGivesExactZero()
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        const int n = (int) rate;
        for (float stereoOn : { 0.0f, 1.0f })
        {
            auto engine = prepared<Engine> (stereoOn);
            auto fresh = renderStereo (*engine, { silence (n), silence (n) }, blockSize);
            EXPECT_EQ (peak (fresh.left), 0.0f) << "StereoOn " << stereoOn;
            EXPECT_EQ (peak (fresh.right), 0.0f) << "StereoOn " << stereoOn;

            renderStereo (*engine, { testNoise (n), testNoise (n, 1) }, blockSize);
            engine->forwardReset();
            auto cleared = renderStereo (*engine, { silence (n), silence (n) }, blockSize);
            EXPECT_EQ (peak (cleared.left), 0.0f) << "StereoOn " << stereoOn;
            EXPECT_EQ (peak (cleared.right), 0.0f) << "StereoOn " << stereoOn;

            renderMono (*engine, testNoise (n), blockSize);
            engine->forwardReset();
            EXPECT_EQ (peak (renderMono (*engine, silence (n), blockSize)), 0.0f) << "StereoOn " << stereoOn;
        }
    }

    /** Energy of successive half-second windows of an impulse response falls
        steadily, and a tail is still there after the first second. */
    template <typename Engine>
    void expectImpulseTailDecays()
    {
        const int n = 4 * (int) rate;
        const auto window = (size_t) (rate / 2);
        for (float stereoOn : { 0.0f, 1.0f })
        {
            auto engine = prepared<Engine> (stereoOn);
            const auto out = renderStereo (*engine, { impulse (n), impulse (n) }, blockSize);
            for (const auto* channel : { &out.left, &out.right })
            {
                ASSERT_TRUE (allFinite (*channel)) << "StereoOn " << stereoOn;
                EXPECT_GT (energy (*channel, 2 * window, 3 * window), 0.0) << "StereoOn " << stereoOn;
                for (size_t w = 2; w < 8; ++w)
                    EXPECT_LT (energy (*channel, w * window, (w + 1) * window), energy (*channel, (w - 1) * window, w * window))
                        << "StereoOn " << stereoOn << ", window " << w;
                EXPECT_LT (energy (*channel, 7 * window, 8 * window), 1.0e-3 * energy (*channel, window, 2 * window));
            }
        }
    }

    /** StereoOn off: a network per channel, nothing crossing between them. */
    template <typename Engine>
    void expectStereoOffKeepsChannelsApart()
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        const int n = (int) rate;
        const auto x = testNoise (n);

        auto same = renderStereo (*prepared<Engine> (0.0f), { x, x }, blockSize);
        EXPECT_EQ (same.left, same.right);
        EXPECT_GT (energy (same.left), 0.0);

        auto leftOnly = renderStereo (*prepared<Engine> (0.0f), { x, silence (n) }, blockSize);
        EXPECT_GT (energy (leftOnly.left), 0.0);
        EXPECT_EQ (peak (leftOnly.right), 0.0f);

        auto rightOnly = renderStereo (*prepared<Engine> (0.0f), { silence (n), x }, blockSize);
        EXPECT_GT (energy (rightOnly.right), 0.0);
        EXPECT_EQ (peak (rightOnly.left), 0.0f);
    }

    /** StereoOn on: one shared network read by two tap sets, so identical
        inputs give different outputs and one input reaches both outputs. */
    template <typename Engine>
    void expectStereoOnSharesOneNetwork()
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        const int n = (int) rate;
        const auto x = testNoise (n);

        auto same = renderStereo (*prepared<Engine> (1.0f), { x, x }, blockSize);
        EXPECT_NE (same.left, same.right);
        EXPECT_GT (energy (same.right), 0.25 * energy (same.left));
        EXPECT_GT (energy (same.left), 0.25 * energy (same.right));

        auto leftOnly = renderStereo (*prepared<Engine> (1.0f), { x, silence (n) }, blockSize);
        EXPECT_GT (energy (leftOnly.right), 0.1 * energy (leftOnly.left));
    }

    /** A mono block runs the same network as the left channel of the StereoOn
        off form, whatever StereoOn is set to. */
    template <typename Engine>
    void expectMonoEqualsLeftOfDualMono()
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        const int n = (int) rate;
        const auto x = testNoise (n);
        const auto dualMono = renderStereo (*prepared<Engine> (0.0f), { x, testNoise (n, 1) }, blockSize);
        for (float stereoOn : { 0.0f, 1.0f })
            EXPECT_EQ (renderMono (*prepared<Engine> (stereoOn), x, blockSize), dualMono.left) << "StereoOn " << stereoOn;
    }

    /** A StereoOn change clears the network at the start of the next stereo
        block, not in a mono block. */
    template <typename Engine>
    void expectStereoToggleClearsTail()
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        const int n = (int) rate / 2;
        for (float from : { 0.0f, 1.0f })
        {
            auto engine = prepared<Engine> (from);
            renderStereo (*engine, { testNoise (n), testNoise (n, 1) }, blockSize);
            engine->setParameter (1, 1.0f - from);

            EXPECT_GT (peak (renderMono (*engine, silence (blockSize), blockSize)), 0.0f) << "from StereoOn " << from;
            const auto after = renderStereo (*engine, { silence (n), silence (n) }, blockSize);
            EXPECT_EQ (peak (after.left), 0.0f) << "from StereoOn " << from;
            EXPECT_EQ (peak (after.right), 0.0f) << "from StereoOn " << from;
        }
    }

    /** The tail of noise, once the input's own echoes have faded, is darker at
        Tone 0 than at Tone 1 (pick a Reverb at which the recirculation outlasts
        the allpasses' ringing of the input). */
    template <typename Engine>
    void expectToneDarkensTail (float reverb)
    {
        const int n = 2 * (int) rate;
        auto x = testNoise (n / 2);
        x.resize ((size_t) n, 0.0f);
        double bright[2];
        for (int i = 0; i < 2; ++i)
        {
            const auto out = renderMono (*prepared<Engine> (0.0f, reverb, (float) i), x, blockSize);
            bright[i] = brightness (out, (size_t) (0.6 * n), (size_t) n);
        }
        EXPECT_LT (2.0 * bright[0], bright[1]) << "Reverb " << reverb;
    }

    /** Rates where scaled lengths would fall below 2 still process in bounds. */
    template <typename Engine>
    void expectFiniteAtLowRates (float fs)
    {
        const int n = 4096;
        for (float stereoOn : { 0.0f, 1.0f })
        {
            auto engine = prepared<Engine> (stereoOn, 1.0f, 0.5f, fs);
            const auto out = renderStereo (*engine, { testNoise (n), testNoise (n, 1) }, blockSize);
            EXPECT_TRUE (allFinite (out.left) && allFinite (out.right)) << fs << " Hz, StereoOn " << stereoOn;
            EXPECT_TRUE (allFinite (renderMono (*engine, testNoise (n), blockSize))) << fs << " Hz";
        }
    }

    /** Seconds of full-scale noise per run: a minute normally, less under the sanitizers. */
    inline double noiseRunSeconds()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return 5.0;
#else
        return 60.0;
#endif
    }
} // namespace TankEngineChecks
