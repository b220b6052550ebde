#pragma once

#include "DspBase.h"
#include "StereoDelayMemory.h"

/** Stereo Schroeder allpass (g + z^-N) / (1 + g z^-N), the tanks' diffuser
    and loop allpass. Memory is sized by setLength, never while processing. */
class DelayingAllpassFilterS final : public ModuleBase
{
public:
    DelayingAllpassFilterS();

    void setLength (int n);
    void setGain (float g) noexcept { gain = g; }
    void reset() override;

    void processStereoSample (double& leftSample, double& rightSample) noexcept override
    {
        const int w = memory.position();
        const double g = (double) gain;
        step (memory.leftData()[w], leftSample, g);
        step (memory.rightData()[w], rightSample, g);
        memory.advance();
    }

    void processMonoSample (double& sample) noexcept override
    {
        step (memory.leftData()[memory.position()], sample, (double) gain);
        memory.advance();
    }

    int getLength() const noexcept { return memory.size(); }
    int getWriteIndex() const noexcept { return memory.position(); }
    float getGain() const noexcept { return gain; }
    double getLastDelayed() const noexcept { return lastDelayed; }
    double getLastOutput() const noexcept { return lastOutput; }

private:
    // The slot holds the internal signal of N steps ago; it takes this step's.
    void step (double& slot, double& sample, double g) noexcept
    {
        const double v = slot;
        const double y = StereoDelayMemory::allpassStep (slot, v, sample, g);
        sample = y;
        lastDelayed = v;
        lastOutput = y;
    }

    StereoDelayMemory memory;
    double lastDelayed = 0.0;
    double lastOutput = 0.0;
    float gain = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (DelayingAllpassFilterS)
};
