#pragma once

#include "dsp/base/CommonBase.h"
#include <atomic>
#include <cstdint>

/** Linear gain ramp over the rate's ramp length; the first ramp after
    initialise() jumps to its target so a fresh engine starts at its levels.

    setTarget() and startRamp() come from the parameter thread while the audio
    thread advances the ramp, so every field they share is a relaxed atomic. */
class SmoothVolume final : public CommonBase
{
public:
    SmoothVolume() noexcept = default;

    void setSampleRate (float fs) override;
    void initialise() override
    {
        firstStart.store (true, std::memory_order_relaxed);
        counter.store (0, std::memory_order_relaxed);
        gain.store (0.0, std::memory_order_relaxed);
        step.store (0.0, std::memory_order_relaxed);
    }

    void setTarget (float value) noexcept { target.store ((double) value, std::memory_order_relaxed); }
    void startRamp() noexcept;

    void processStereoSample (double& left, double& right) noexcept override
    {
        const double g = advance();
        left *= g;
        right *= g;
    }

    void processMonoSample (double& sample) noexcept override { sample *= advance(); }

    /** Steps the ramp once and returns the gain of this sample. */
    inline double advance() noexcept
    {
        auto c = counter.load (std::memory_order_relaxed);
        double g = gain.load (std::memory_order_relaxed);
        if (c < rampLength)
        {
            ++c;
            counter.store (c, std::memory_order_relaxed);
            g += step.load (std::memory_order_relaxed);
            if (c == rampLength)
                g = target.load (std::memory_order_relaxed);
            gain.store (g, std::memory_order_relaxed);
        }
        return g;
    }

    double getGain() const noexcept { return gain.load (std::memory_order_relaxed); }

    /** Whether the ramp has ended: advance() then gives getGain() until the next startRamp(). */
    bool isSettled() const noexcept { return counter.load (std::memory_order_relaxed) >= rampLength; }
    double getTarget() const noexcept { return target.load (std::memory_order_relaxed); }
    double getStep() const noexcept { return step.load (std::memory_order_relaxed); }
    int getRampLength() const noexcept { return rampLength; }

private:
    std::atomic<double> gain { 0.0 };
    std::atomic<double> target { 0.0 };
    std::atomic<double> step { 0.0 };
    std::atomic<int16_t> counter { 0 };
    std::atomic<bool> firstStart { true };
    int rampLength = 2048;
    double rampLengthValue = 2048.0;
};
