/*
 * Ramps a gain linearly towards its target over a band-dependent length. The target is checked
 * once per buffer, and every sample of both channels is multiplied by the same advanced gain.
 */
#include "dsp/gain/GainRamp.h"
#include "dsp/base/SampleRateBands.h"

GainRamp::GainRamp()
{
    name = "DspBase";
    GainRamp::reset();
    GainRamp::initialise();
}

void GainRamp::setSampleRate (float fs)
{
    sampleRate = fs;
    rampLength = SampleRateBands::rampLengthForRate (fs);
}

void GainRamp::initialise()
{
    firstStart = true;
    counter = 0;
    gain = 0.0f;
    step = 0.0f;
}

void GainRamp::recalculate()
{
    if (firstStart)
    {
        // The first ramp jumps straight to the target instead of fading from zero.
        gain = target;
        firstStart = false;
    }
    counter = 0;
    step = (target - gain) / (float) rampLength;
}

void GainRamp::startIfTargetMoved() noexcept
{
    if (target != lastTarget)
    {
        recalculate();
        // Remembered so that an unchanged target does not restart the ramp.
        lastTarget = target;
    }
}

void GainRamp::processStereo (float* left, float* right, int n) noexcept
{
    startIfTargetMoved();
    for (int i = 0; i < n; ++i)
    {
        const float g = advance();
        left[i] *= g;
        right[i] *= g;
    }
}

void GainRamp::processMono (float* samples, int n) noexcept
{
    startIfTargetMoved();
    for (int i = 0; i < n; ++i)
        samples[i] *= advance();
}
