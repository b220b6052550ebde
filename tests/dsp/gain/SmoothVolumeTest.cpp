/*
 * Tests a gain ramp: setTarget stores a target, and startRamp begins a linear ramp toward it over
 * a length set by the rate, 2048 samples at 44.1 kHz. processedGain feeds 1.0, so each output is
 * the current gain.
 */
#include "dsp/gain/SmoothVolume.h"
#include <gtest/gtest.h>

namespace
{
double processedGain (SmoothVolume& v)
{
    double s = 1.0;
    v.processMonoSample (s);
    return s;
}
} // namespace

TEST (SmoothVolume, FirstRampJumpsStraightToItsTarget)
{
    SmoothVolume v;
    v.initialise();
    v.setTarget (1.6f);
    v.startRamp();
    // The first ramp after initialise lands on its target at once, with a step of zero.
    EXPECT_EQ (processedGain (v), (double) 1.6f);
    EXPECT_EQ (v.getStep(), 0.0);
}

TEST (SmoothVolume, RampDownLandsExactlyOnItsLastSample)
{
    SmoothVolume v;
    v.setSampleRate (44100.0f);
    // The first ramp jumps to 1, so the second ramp runs from 1 down to 0.
    v.setTarget (1.0f);
    v.startRamp();
    v.setTarget (0.0f);
    v.startRamp();

    for (int k = 1; k <= 2048; ++k)
    {
        const double g = processedGain (v);
        if (k < 2048)
            ASSERT_NEAR (g, 1.0 - k / 2048.0, 1e-12) << "sample " << k;
        else
            ASSERT_EQ (g, 0.0);
    }
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ (processedGain (v), 0.0);
}

TEST (SmoothVolume, TargetMovedMidRampIsReachedAtTheOldRampsEnd)
{
    SmoothVolume v;
    v.setTarget (0.0f);
    v.startRamp();
    v.setTarget (1.0f);
    v.startRamp();
    for (int k = 0; k < 1000; ++k)
        processedGain (v);
    v.setTarget (0.25f); // no new ramp: old step continues, last step snaps
    double g = 0.0;
    for (int k = 1000; k < 2048; ++k)
        g = processedGain (v);
    // The final step snaps to the moved target exactly.
    EXPECT_EQ (g, (double) 0.25f);
    EXPECT_NEAR (v.getStep(), 1.0 / 2048.0, 1e-15);
}

TEST (SmoothVolume, RampLengthFollowsTheRate)
{
    const struct { float fs; int length; } cases[] = {
        { 22050.0f, 1024 }, { 44100.0f, 2048 }, { 96000.0f, 4096 }, { 192000.0f, 8192 }
    };
    for (const auto& c : cases)
    {
        SmoothVolume v;
        v.setSampleRate (c.fs);
        EXPECT_EQ (v.getRampLength(), c.length);
        v.setTarget (0.0f);
        v.startRamp();
        v.setTarget (1.0f);
        v.startRamp();
        int samplesUntilTarget = 0;
        while (processedGain (v) != 1.0 && samplesUntilTarget < 20000)
            ++samplesUntilTarget;
        // The +1 counts the sample on which the loop found the target.
        EXPECT_EQ (samplesUntilTarget + 1, c.length) << c.fs;
    }
}

TEST (SmoothVolume, StereoUsesOneGainForBothChannels)
{
    SmoothVolume v;
    v.setTarget (0.5f);
    v.startRamp();
    double l = 2.0, r = -4.0;
    v.processStereoSample (l, r);
    EXPECT_EQ (l, 1.0);
    EXPECT_EQ (r, -2.0);
}
