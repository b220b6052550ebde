#pragma once

#include "dsp/base/DspBase.h"
#include "dsp/delays/StereoDelayMemory.h"

/** A plain stereo delay of N samples whose contents can also be read at any
    age through taps. Memory is sized by setLength, never while processing. */
class DelayLineS final : public ModuleBase
{
public:
    DelayLineS();

    void setLength (int n);
    void reset() override;
    void visitMemories (MemoryVisitor& visitor) override { memory.visitMemories (visitor); }

    forcedinline void processStereoSample (double& leftSample, double& rightSample) noexcept override
    {
        const int w = memory.position();
        double& slotLeft = memory.leftData()[w];
        double& slotRight = memory.rightData()[w];
        const double outLeft = slotLeft;
        slotLeft = leftSample;
        leftSample = outLeft;
        const double outRight = slotRight;
        slotRight = rightSample;
        rightSample = outRight;
        lastRead = outRight;
        memory.advance();
    }

    forcedinline void processMonoSample (double& sample) noexcept override
    {
        double& slot = memory.leftData()[memory.position()];
        const double out = slot;
        slot = sample;
        sample = out;
        lastRead = out;
        memory.advance();
    }

    /** Between steps, d = 1..N gives the input of d steps ago; d = 0 gives the
        oldest sample held (the next output), the same as d = N. */
    void readTap (int d, double& out) const noexcept { out = memory.leftData()[tapIndex (d)]; }

    void readTapStereo (int d, double& leftOut, double& rightOut) const noexcept
    {
        const int i = tapIndex (d);
        leftOut = memory.leftData()[i];
        rightOut = memory.rightData()[i];
    }

    /** For an owner that steps runs of samples on the memory itself (see
        TankRunKernels.h), and the value the last step leaves for getLastRead. */
    StereoDelayMemory& getMemory() noexcept { return memory; }
    const StereoDelayMemory& getMemory() const noexcept { return memory; }
    void setLastStep (double read) noexcept { lastRead = read; }

    int getLength() const noexcept { return memory.size(); }
    int getWriteIndex() const noexcept { return memory.position(); }
    double getLastRead() const noexcept { return lastRead; }

private:
    int tapIndex (int d) const noexcept
    {
        jassert (d >= 0 && d <= memory.size());
        const int i = memory.position() - d;
        return i < 0 ? i + memory.size() : i;
    }

    StereoDelayMemory memory;
    double lastRead = 0.0;

    JUCE_DECLARE_NON_COPYABLE (DelayLineS)
};
