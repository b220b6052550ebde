#pragma once

#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include "dsp/delays/StereoAllpassState.h"

/** Stereo Schroeder allpass (g + z^-N) / (1 + g z^-N), the tanks' diffuser
    and loop allpass. Memory is sized by setLength, never while processing. */
class DelayingAllpassFilterS final : public ModuleBase,
                                     public StereoAllpassState
{
public:
    DelayingAllpassFilterS();

    void setLength (int n);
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

    JUCE_DECLARE_NON_COPYABLE (DelayingAllpassFilterS)
};
