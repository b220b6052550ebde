/*
 * Declares the buffer gain ramp; advance steps the gain once per sample and holds it once the ramp
 * ends.
 */
#pragma once

#include "dsp/base/DspBase.h"
#include <cstdint>

/** The SmoothVolume ramp applied to whole single-precision buffers. */
class GainRamp final : public DspBase
{
public:
    GainRamp();

    void setSampleRate (float fs) override;
    void initialise() override;
    void recalculate() override; // starts a ramp towards the target

    void setTarget (float value) noexcept { target = value; }
    float getGain() const noexcept { return gain; }

    void processStereo (float* left, float* right, int n) noexcept;
    void processMono (float* samples, int n) noexcept;

private:
    inline float advance() noexcept
    {
        if (counter < rampLength)
        {
            ++counter;
            gain += step;
            if (counter == rampLength)
                gain = target;
        }
        return gain;
    }

    void startIfTargetMoved() noexcept;

    float gain = 0.0f, target = 0.0f, lastTarget = 0.0f, step = 0.0f;
    int16_t counter = 0;
    bool firstStart = true;
    int rampLength = 2048;
};
