#pragma once

#include "dsp/delays/StereoDelayMemory.h"

/** What the stereo allpasses share besides their step: the memory, the gain
    (widened to double once), the values the last step leaves for read-outs,
    and the access an owner needs that steps runs of samples on the memory
    itself (see TankRunKernels.h). */
class StereoAllpassState
{
public:
    void setGain (float g) noexcept
    {
        gain = g;
        gainValue = (double) g;
    }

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

protected:
    StereoAllpassState() = default;
    ~StereoAllpassState() = default;

    StereoDelayMemory memory;
    double lastDelayed = 0.0;
    double lastOutput = 0.0;
    float gain = 0.0f;
    double gainValue = 0.0;
};
