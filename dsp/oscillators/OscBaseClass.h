#pragma once

#include "dsp/base/DspBase.h"
#include <atomic>

/** The low-frequency oscillator interface: frequency, phase and amplitude
    properties and a straight-line glide of the phase increment towards the
    target that recalculate() derives from the frequency.

    The increments are single precision on purpose: the engines' modulation,
    and so their output, follows that rounding. setFrequency and recalculate
    may run on a parameter thread while the audio thread takes samples, so the
    two values they hand over are relaxed atomics. */
class OscBaseClass : public DspBase
{
public:
    OscBaseClass();
    ~OscBaseClass() override = default;

    void setSampleRate (float fs) override;
    void reset() override;
    void initialise() override;
    void recalculate() override;

    virtual void setFrequency (float hz) { frequency.store (hz, std::memory_order_relaxed); }
    virtual float getFrequency() const { return frequency.load (std::memory_order_relaxed); }
    virtual void setPhase (float value) { phaseSetting = value; }
    virtual float getPhase() const { return phaseSetting; }
    virtual void setAmplitude (float value) { amplitude = value; }
    virtual float getAmplitude() const { return amplitude; }
    virtual void skipGlide();
    virtual float nextSample() noexcept = 0;

    float getTargetIncrement() const noexcept { return targetIncrement.load (std::memory_order_relaxed); }
    float getCurrentIncrement() const noexcept { return currentIncrement; }
    int getGlideLength() const noexcept { return glideLength; }

protected:
    /** Starts a glide when the target moved (a NaN on either side counts as a
        move), takes one glide step, and returns the increment to use. There is
        no final snap: the sum of the steps is where the glide ends. */
    float advanceGlide() noexcept
    {
        const float target = targetIncrement.load (std::memory_order_relaxed);
        if (target != lastTargetIncrement)
        {
            lastTargetIncrement = target;
            glideCounter = 0;
            glideStep = (target - currentIncrement) * inverseGlideLength;
        }
        if (glideCounter < glideLength)
        {
            ++glideCounter;
            currentIncrement = currentIncrement + glideStep;
        }
        return currentIncrement;
    }

    std::atomic<float> frequency { 0.0f };
    float amplitude = 1.0f;
    float phaseSetting = 0.0f;
    std::atomic<float> targetIncrement { 0.0f };
    int glideCounter = 0;
    int glideLength = 0;
    float glideStep = 0.0f;
    float currentIncrement = 0.0f;
    float lastTargetIncrement = 0.0f;
    float inverseGlideLength = 0.0f;
};
