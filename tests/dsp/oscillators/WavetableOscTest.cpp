#include "dsp/base/CpuFeatures.h"
#include "dsp/oscillators/WavetableCosOsc.h"
#include "dsp/oscillators/WavetableSineOsc.h"
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

template <typename Osc>
void prepare (Osc& osc, float fs, float hz)
{
    osc.setSampleRate (fs);
    osc.setFrequency (hz);
    osc.recalculate();
}
} // namespace

TEST (WavetableOsc, TablesHoldOnePeriodOfAUnipolarSineAndCosine)
{
    WavetableSineOsc sine;
    WavetableCosOsc cosine;
    EXPECT_STREQ (sine.getName(), "DspBase");
    EXPECT_STREQ (cosine.getName(), "DspBase");

    for (int i = 0; i < WavetableOsc::tableSize; ++i)
    {
        const double x = twoPi * i / WavetableOsc::tableSize;
        ASSERT_NEAR (sine.getTableValue (i), 0.5 * std::sin (x) + 0.5, 5e-7) << "entry " << i;
        ASSERT_NEAR (cosine.getTableValue (i), 0.5 * std::cos (x) + 0.5, 5e-7) << "entry " << i;
    }

    // The first value after reset is entry 0, before any advance.
    prepare (sine, 44100.0f, 3.0f);
    prepare (cosine, 44100.0f, 3.0f);
    EXPECT_EQ (sine.nextSample(), 0.5f);
    EXPECT_EQ (cosine.nextSample(), 1.0f);
}

TEST (WavetableOsc, GlideReachesItsTargetAfterExactlyOneRampLength)
{
    struct Case { float fs, hz; int rampLength; };
    const Case cases[] = {
        { 44100.0f, 0.5f, 2048 }, { 22050.0f, 0.3f, 1024 }, { 96000.0f, 2.1f, 4096 }, { 192000.0f, 0.4f, 8192 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fs);
        WavetableSineOsc osc;
        prepare (osc, c.fs, c.hz);
        const float target = c.hz * 1024.0f / c.fs;
        ASSERT_EQ (osc.getTargetIncrement(), target);
        ASSERT_EQ (osc.getGlideLength(), c.rampLength);

        // The increment climbs by equal steps: half a step short or more one
        // call early, within half a step of the target on the last call.
        const float step = target / (float) c.rampLength;
        float previous = 0.0f;
        for (int k = 1; k <= c.rampLength; ++k)
        {
            osc.nextSample();
            ASSERT_GT (osc.getCurrentIncrement(), previous) << "call " << k;
            ASSERT_NEAR (osc.getCurrentIncrement(), step * (float) k, target * 1e-4f) << "call " << k;
            if (k == c.rampLength - 1)
            {
                ASSERT_GT (target - osc.getCurrentIncrement(), 0.5f * step);
            }
            previous = osc.getCurrentIncrement();
        }
        EXPECT_LT (std::abs (previous - target), 0.5f * step);

        for (int k = 0; k < 100; ++k)
        {
            osc.nextSample();
            ASSERT_EQ (osc.getCurrentIncrement(), previous);
        }
    }
}

TEST (WavetableOsc, NewTargetGlidesFromTheIncrementInUse)
{
    WavetableCosOsc osc;
    prepare (osc, 48000.0f, 1.0f);
    for (int k = 0; k < 500; ++k)
        osc.nextSample();
    const float midway = osc.getCurrentIncrement();

    osc.setFrequency (0.1f);
    osc.recalculate();
    const float target = osc.getTargetIncrement();
    osc.nextSample();
    EXPECT_FLOAT_EQ (osc.getCurrentIncrement(), midway + (target - midway) / 2048.0f);
    for (int k = 1; k < 2048; ++k)
        osc.nextSample();
    EXPECT_NEAR (osc.getCurrentIncrement(), target, 1e-7f);

    // skipGlide lands at once and the next samples start no new glide.
    osc.setFrequency (2.0f);
    osc.recalculate();
    osc.skipGlide();
    EXPECT_EQ (osc.getCurrentIncrement(), osc.getTargetIncrement());
    osc.nextSample();
    EXPECT_EQ (osc.getCurrentIncrement(), osc.getTargetIncrement());
}

TEST (WavetableOsc, NoGlideStepsAtTheTargetFromTheFirstCall)
{
    WavetableSineOsc osc;
    prepare (osc, 44100.0f, 0.5f);
    const float inc = osc.getTargetIncrement();

    EXPECT_EQ (osc.nextSampleNoGlide(), 0.5f);
    EXPECT_EQ (osc.getRunningPhase(), inc);
    const float t0 = osc.getTableValue (0), t1 = osc.getTableValue (1);
    EXPECT_EQ (osc.nextSampleNoGlide(), t0 + (t1 - t0) * inc);
    EXPECT_EQ (osc.getCurrentIncrement(), 0.0f); // the glide is not touched

    // Without a sample rate there is no glide: nextSample stands still.
    WavetableSineOsc unprepared;
    unprepared.setFrequency (100.0f);
    unprepared.recalculate();
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ (unprepared.nextSample(), 0.5f);
}

TEST (WavetableOsc, InterpolatesBetweenEntriesAndAcrossTheWrap)
{
    // At 1024 Hz a frequency of hz gives an increment of hz entries per sample.
    struct Case { float increment; int call; int entry; float fraction; };
    const Case cases[] = {
        { 0.25f, 2, 0, 0.25f },    { 0.25f, 7, 1, 0.5f },      { 0.5f, 2048, 1023, 0.5f },
        { 0.5f, 2049, 0, 0.0f },   { 0.75f, 1366, 1023, 0.75f }, { 0.75f, 1367, 0, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "increment " << c.increment << " call " << c.call);
        WavetableCosOsc osc;
        prepare (osc, 1024.0f, c.increment);
        ASSERT_EQ (osc.getTargetIncrement(), c.increment);

        float out = 0.0f;
        for (int k = 0; k < c.call; ++k)
            out = osc.nextSampleNoGlide();

        const float a = osc.getTableValue (c.entry);
        const float b = osc.getTableValue ((c.entry + 1) % WavetableOsc::tableSize);
        EXPECT_FLOAT_EQ (out, a + (b - a) * c.fraction);
        EXPECT_GE (osc.getRunningPhase(), 0.0f);
        EXPECT_LT (osc.getRunningPhase(), 1024.0f);
    }

    WavetableSineOsc sine;
    prepare (sine, 1024.0f, 0.5f);
    float out = 0.0f;
    for (int k = 0; k < 2048; ++k)
        out = sine.nextSampleNoGlide();
    EXPECT_FLOAT_EQ (out, 0.5f * (sine.getTableValue (1023) + sine.getTableValue (0)));
}

TEST (WavetableOsc, OnlyRecalculateAndThePhaseStateChangeTheOutput)
{
    auto a = std::make_unique<WavetableSineOsc>();
    auto b = std::make_unique<WavetableSineOsc>();
    prepare (*a, 44100.0f, 5.0f);
    prepare (*b, 44100.0f, 5.0f);

    // Amplitude, phase setting and an unapplied frequency are stored properties only.
    b->setAmplitude (0.1f);
    b->setPhase (0.7f);
    b->setFrequency (300.0f);
    EXPECT_EQ (b->getAmplitude(), 0.1f);
    EXPECT_EQ (b->getPhase(), 0.7f);
    EXPECT_EQ (b->getFrequency(), 300.0f);
    for (int k = 0; k < 5000; ++k)
        ASSERT_EQ (a->nextSample(), b->nextSample()) << "call " << k;

    // reset returns to phase 0 and keeps the increment; initialise also stops it.
    b->reset();
    EXPECT_EQ (b->getPhase(), 0.0f);
    EXPECT_EQ (b->nextSample(), 0.5f);
    EXPECT_GT (b->getCurrentIncrement(), 0.0f);
    b->initialise();
    EXPECT_EQ (b->getFrequency(), 0.0f);
    EXPECT_EQ (b->getAmplitude(), 1.0f);
    for (int k = 0; k < 10; ++k)
        ASSERT_EQ (b->nextSample(), 0.5f);
}

// The run form must give the single steps' values: while a glide runs (it
// steps per sample), after it, across the table's wrap and with a target
// changed between runs.
namespace
{
/** Runs of nextSamples against single steps of a twin, the frequency changed
    (with its glide) after block 120. */
void expectRunsEqualSingleSteps (float firstHz, float secondHz)
{
    SCOPED_TRACE (testing::Message() << firstHz << " Hz, then " << secondHz << " Hz");
    WavetableSineOsc run, single;
    for (auto* osc : { &run, &single })
    {
        prepare (*osc, 48000.0f, 3.0f);
        osc->setFrequency (firstHz);
        osc->recalculate();
    }

    std::vector<float> values (64);
    for (int block = 0; block < 200; ++block)
    {
        if (block == 120)
            for (auto* osc : { &run, &single })
            {
                osc->setFrequency (secondHz);
                osc->recalculate();
            }
        const int n = 1 + (block * 37) % 64;
        run.nextSamples (values.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (values[(size_t) i], single.nextSample()) << "block " << block << ", sample " << i;
        ASSERT_EQ (run.getRunningPhase(), single.getRunningPhase()) << "block " << block;
    }
    // The runs went on past the glide (which ends near, not exactly at, its target).
    EXPECT_NEAR (run.getCurrentIncrement(), run.getTargetIncrement(), 0.05f * run.getTargetIncrement());
    EXPECT_GT (run.getGlideLength(), 0);
}
} // namespace

TEST (WavetableOsc, RunsOfSamplesEqualSingleSteps)
{
    // Where the processor runs AVX the runs read the table eight steps per
    // vector (once for all eight where they lie between the same entries), so
    // both paths are checked; about 100 entries a step wrap the table often,
    // 0.3 Hz (the engines' rates) keeps the same entries for hundreds of steps.
    for (bool baselineOnly : { false, true })
    {
        SCOPED_TRACE (baselineOnly ? "portable" : "as the processor runs");
        const CpuFeatures::ScopedBaseline path (baselineOnly);
        expectRunsEqualSingleSteps (4700.0f, 7.0f);
        expectRunsEqualSingleSteps (0.3f, 0.4f);
    }
}
