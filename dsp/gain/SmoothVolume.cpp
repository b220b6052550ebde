/*
 * Sets the ramp length for the rate's band and starts a linear ramp from atomic gain, target and
 * step values, each read and written with relaxed ordering.
 */
#include "dsp/gain/SmoothVolume.h"
#include "dsp/base/SampleRateBands.h"

void SmoothVolume::setSampleRate (float fs)
{
    sampleRate = fs;
    rampLength = SampleRateBands::rampLengthForRate (fs);
    rampLengthValue = (double) rampLength;
}

void SmoothVolume::startRamp() noexcept
{
    const double t = target.load (std::memory_order_relaxed);
    if (firstStart.load (std::memory_order_relaxed))
    {
        gain.store (t, std::memory_order_relaxed);
        firstStart.store (false, std::memory_order_relaxed);
    }
    counter.store (0, std::memory_order_relaxed);
    // Multiplies by the reciprocal of the stored length.
    step.store ((t - gain.load (std::memory_order_relaxed)) * (1.0 / rampLengthValue), std::memory_order_relaxed);
}
