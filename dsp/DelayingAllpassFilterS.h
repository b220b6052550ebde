#pragma once

#include "DoublePair.h"
#include "DspBase.h"
#include "StereoDelayMemory.h"

/** Stereo Schroeder allpass (g + z^-N) / (1 + g z^-N), the tanks' diffuser
    and loop allpass. Memory is sized by setLength, never while processing. */
class DelayingAllpassFilterS final : public ModuleBase
{
public:
    DelayingAllpassFilterS();

    void setLength (int n);
    void setGain (float g) noexcept
    {
        gain = g;
        gainValue = (double) g;
    }
    void reset() override;
    void visitMemories (MemoryVisitor& visitor) override { memory.visitMemories (visitor); }

    /** Both channels as the two lanes of one value; each lane rounds as the mono step. */
    forcedinline void processStereoSample (double& leftSample, double& rightSample) noexcept override
    {
        using DoublePair::Pair;
        const int w = memory.position();
        double& slotLeft = memory.leftData()[w];
        double& slotRight = memory.rightData()[w];
        const Pair v { slotLeft, slotRight };
        const Pair y = StereoDelayMemory::allpassStep (slotLeft, slotRight, v, Pair { leftSample, rightSample },
                                                       DoublePair::splat (gainValue));
        leftSample = y[0];
        rightSample = y[1];
        lastDelayed = v[1];
        lastOutput = y[1];
        memory.advance();
    }

    forcedinline void processMonoSample (double& sample) noexcept override
    {
        double& slot = memory.leftData()[memory.position()];
        const double v = slot;
        sample = StereoDelayMemory::allpassStep (slot, v, sample, gainValue);
        lastDelayed = v;
        lastOutput = sample;
        memory.advance();
    }

    /** For an owner that steps runs of samples on the memory itself (see
        TankRunKernels.h): the memory, the gain, and the values the last step
        leaves for the read-outs below. */
    StereoDelayMemory& getMemory() noexcept { return memory; }
    double getGainValue() const noexcept { return gainValue; }
    void setLastStep (double delayed, double output) noexcept
    {
        lastDelayed = delayed;
        lastOutput = output;
    }

    int getLength() const noexcept { return memory.size(); }
    int getWriteIndex() const noexcept { return memory.position(); }
    float getGain() const noexcept { return gain; }
    double getLastDelayed() const noexcept { return lastDelayed; }
    double getLastOutput() const noexcept { return lastOutput; }

private:
    StereoDelayMemory memory;
    double lastDelayed = 0.0;
    double lastOutput = 0.0;
    float gain = 0.0f;
    double gainValue = 0.0; // gain, widened once

    JUCE_DECLARE_NON_COPYABLE (DelayingAllpassFilterS)
};
