#include "tests/engines/EngineTypeNames.h"
#include "engines/ConcertHallReverb.h"
#include "engines/PlateReverb3.h"
#include "engines/RoomReverb.h"
#include "engines/ShimmerReverb.h"
#include "tests/engines/TankEngineFixtures.h"
#include <cmath>

/* Behaviour every tank engine shows, checked through the engine interface:
   exact silence, decaying tails, how the channels meet in each StereoOn form,
   the tail cleared by a StereoOn toggle, the Tone direction, the end of the
   tail without recirculation and bounded output at any rate. */

using namespace TankEngineFixtures;

namespace
{
// Where the engines' sounds differ enough that a check needs its own numbers.
template <typename Engine>
struct Traits;

template <>
struct Traits<RoomReverb>
{
    static constexpr float toneTestReverb = 0.5f;
    static constexpr float tailWindowSeconds = 0.5f;
    static constexpr float singlePassSeconds = 1.0f; // by then only recirculation is left
    static constexpr float lowRates[4] = { 1.0f, 100.0f, 569.0f, 2000.0f };
};

template <>
struct Traits<ConcertHallReverb>
{
    static constexpr float toneTestReverb = 1.0f;
    static constexpr float tailWindowSeconds = 0.5f;
    static constexpr float lowRates[4] = { 1.0f, 100.0f, 400.0f, 2000.0f };
};

template <>
struct Traits<PlateReverb3>
{
    static constexpr float toneTestReverb = 0.5f;
    static constexpr float tailWindowSeconds = 0.5f;
    static constexpr float singlePassSeconds = 1.5f;
    static constexpr float lowRates[4] = { 1.0f, 100.0f, 299.0f, 2000.0f };
};

template <>
struct Traits<ShimmerReverb>
{
    static constexpr float toneTestReverb = 0.5f;
    static constexpr float tailWindowSeconds = 1.0f; // its ring is about twice as long as the room's
    static constexpr float singlePassSeconds = 3.0f; // its long allpasses ring on for a while
    static constexpr float lowRates[4] = { 1.0f, 100.0f, 149.0f, 1000.0f };
};

/** Share of a signal's energy in its first difference: larger means brighter. */
double brightness (const std::vector<float>& x, size_t from, size_t to)
{
    double diff = 0.0;
    for (size_t i = from + 1; i < to; ++i)
        diff += ((double) x[i] - x[i - 1]) * ((double) x[i] - x[i - 1]);
    return diff / energy (x, from, to);
}

/** Seconds of full-scale noise per run: a minute normally, less under the sanitizers. */
double noiseRunSeconds()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 5.0;
#else
    return 60.0;
#endif
}

template <typename Engine>
class TankEngines : public testing::Test
{
};

template <typename Engine>
class TankEnginesAtReverbZero : public testing::Test
{
};

using Engines = testing::Types<RoomReverb, ConcertHallReverb, PlateReverb3, ShimmerReverb>;
// The hall's input sections ring on for seconds even at Reverb 0, as long as its
// tail at Reverb 0.5; its own tests check that nothing circulates then.
using SinglePassEngines = testing::Types<RoomReverb, PlateReverb3, ShimmerReverb>;
} // namespace

TYPED_TEST_SUITE (TankEngines, Engines, EngineTypeNames);
TYPED_TEST_SUITE (TankEnginesAtReverbZero, SinglePassEngines, EngineTypeNames);

TYPED_TEST (TankEngines, SilenceAfterResetIsExactlyZero)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    const int n = (int) rate;
    for (float stereoOn : { 0.0f, 1.0f })
    {
        auto engine = prepared<TypeParam> (stereoOn);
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

// Energy of eight successive windows of an impulse response falls steadily,
// and a tail is still there in the third.
TYPED_TEST (TankEngines, ImpulseTailIsFiniteAndDecays)
{
    const auto window = (size_t) (Traits<TypeParam>::tailWindowSeconds * rate);
    const int n = 8 * (int) window;
    for (float stereoOn : { 0.0f, 1.0f })
    {
        const auto out = renderStereo (*prepared<TypeParam> (stereoOn), { impulse (n), impulse (n) }, blockSize);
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

// StereoOff: a network per channel, nothing crossing between them.
TYPED_TEST (TankEngines, StereoOffKeepsChannelsApart)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    const int n = (int) rate;
    const auto x = testNoise (n);

    auto same = renderStereo (*prepared<TypeParam> (0.0f), { x, x }, blockSize);
    EXPECT_EQ (same.left, same.right);
    EXPECT_GT (energy (same.left), 0.0);

    auto leftOnly = renderStereo (*prepared<TypeParam> (0.0f), { x, silence (n) }, blockSize);
    EXPECT_GT (energy (leftOnly.left), 0.0);
    EXPECT_EQ (peak (leftOnly.right), 0.0f);

    auto rightOnly = renderStereo (*prepared<TypeParam> (0.0f), { silence (n), x }, blockSize);
    EXPECT_GT (energy (rightOnly.right), 0.0);
    EXPECT_EQ (peak (rightOnly.left), 0.0f);
}

// StereoOn: one shared network read by two tap sets, so identical inputs give
// different outputs and one input reaches both outputs.
TYPED_TEST (TankEngines, StereoOnSharesOneNetwork)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    const int n = (int) rate;
    const auto x = testNoise (n);

    auto same = renderStereo (*prepared<TypeParam> (1.0f), { x, x }, blockSize);
    EXPECT_NE (same.left, same.right);
    EXPECT_GT (energy (same.right), 0.25 * energy (same.left));
    EXPECT_GT (energy (same.left), 0.25 * energy (same.right));

    auto leftOnly = renderStereo (*prepared<TypeParam> (1.0f), { x, silence (n) }, blockSize);
    EXPECT_GT (energy (leftOnly.right), 0.1 * energy (leftOnly.left));
}

// A mono block runs the same network as the left channel of the StereoOn off
// form, whatever StereoOn is set to.
TYPED_TEST (TankEngines, MonoEqualsLeftChannelOfDualMono)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    const int n = (int) rate;
    const auto x = testNoise (n);
    const auto dualMono = renderStereo (*prepared<TypeParam> (0.0f), { x, testNoise (n, 1) }, blockSize);
    for (float stereoOn : { 0.0f, 1.0f })
        EXPECT_EQ (renderMono (*prepared<TypeParam> (stereoOn), x, blockSize), dualMono.left) << "StereoOn " << stereoOn;
}

// A StereoOn change clears the network at the start of the next stereo block, not in a mono block.
TYPED_TEST (TankEngines, StereoToggleClearsTailAtNextStereoBlock)
{
    SCOPED_TRACE (testing::Message() << "seed " << seed);
    const int n = (int) rate / 2;
    for (float from : { 0.0f, 1.0f })
    {
        auto engine = prepared<TypeParam> (from);
        renderStereo (*engine, { testNoise (n), testNoise (n, 1) }, blockSize);
        engine->setParameter (1, 1.0f - from);

        EXPECT_GT (peak (renderMono (*engine, silence (blockSize), blockSize)), 0.0f) << "from StereoOn " << from;
        const auto after = renderStereo (*engine, { silence (n), silence (n) }, blockSize);
        EXPECT_EQ (peak (after.left), 0.0f) << "from StereoOn " << from;
        EXPECT_EQ (peak (after.right), 0.0f) << "from StereoOn " << from;
    }
}

// The tail of noise, once the input's own echoes have faded, is darker at Tone 0
// than at Tone 1 (at a Reverb where the recirculation outlasts the allpasses' ringing).
TYPED_TEST (TankEngines, ToneZeroDarkensTheTail)
{
    const float reverb = Traits<TypeParam>::toneTestReverb;
    const int n = 2 * (int) rate;
    auto x = testNoise (n / 2);
    x.resize ((size_t) n, 0.0f);
    double bright[2];
    for (int i = 0; i < 2; ++i)
    {
        const auto out = renderMono (*prepared<TypeParam> (0.0f, reverb, (float) i), x, blockSize);
        bright[i] = brightness (out, (size_t) (0.6 * n), (size_t) n);
    }
    EXPECT_LT (2.0 * bright[0], bright[1]) << "Reverb " << reverb;
}

// Without recirculation only the allpasses ring on, far below the engine's own decay.
TYPED_TEST (TankEnginesAtReverbZero, TailEndsAfterTheSinglePass)
{
    const auto late = (size_t) (Traits<TypeParam>::singlePassSeconds * rate);
    const int n = (int) late + (int) rate;
    for (float stereoOn : { 0.0f, 1.0f })
    {
        const auto dry = renderStereo (*prepared<TypeParam> (stereoOn, 0.0f), { impulse (n), impulse (n) }, blockSize);
        const auto wet = renderStereo (*prepared<TypeParam> (stereoOn, 0.5f), { impulse (n), impulse (n) }, blockSize);
        EXPECT_LT (peak (dry.left, late), 1.0e-6f * peak (dry.left)) << "StereoOn " << stereoOn;
        EXPECT_LT (peak (dry.right, late), 1.0e-6f * peak (dry.right)) << "StereoOn " << stereoOn;
        EXPECT_GT (peak (wet.left, late), 1.0e-3f * peak (wet.left)) << "StereoOn " << stereoOn;
        EXPECT_GT (peak (wet.right, late), 1.0e-3f * peak (wet.right)) << "StereoOn " << stereoOn;
    }
}

// Rates where scaled lengths would fall below 2 still process in bounds.
TYPED_TEST (TankEngines, ProcessesFinitelyAtVeryLowRates)
{
    const int n = 4096;
    for (float fs : Traits<TypeParam>::lowRates)
        for (float stereoOn : { 0.0f, 1.0f })
        {
            auto engine = prepared<TypeParam> (stereoOn, 1.0f, 0.5f, fs);
            const auto out = renderStereo (*engine, { testNoise (n), testNoise (n, 1) }, blockSize);
            EXPECT_TRUE (allFinite (out.left) && allFinite (out.right)) << fs << " Hz, StereoOn " << stereoOn;
            EXPECT_TRUE (allFinite (renderMono (*engine, testNoise (n), blockSize))) << fs << " Hz";
        }
}

TYPED_TEST (TankEngines, FullScaleNoiseStaysBoundedAtEveryRate)
{
    for (float fs : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (float stereoOn : { 0.0f, 1.0f })
        {
            auto engine = std::make_unique<TypeParam>();
            const float p = fullScaleNoiseRunPeak (*engine, fs, noiseRunSeconds(), stereoOn, seed);
            EXPECT_TRUE (std::isfinite (p)) << fs << " Hz, StereoOn " << stereoOn << ", seed " << seed;
            EXPECT_LT (p, 8.0f) << fs << " Hz, StereoOn " << stereoOn << ", seed " << seed;
        }
}
