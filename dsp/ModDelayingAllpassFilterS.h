#pragma once

#include "DspBase.h"
#include "StereoDelayMemory.h"
#include <cmath>

/** Stereo allpass whose delay is pulled from N down to N - depth by a control
    value from 0 to 1 (the engines' oscillators), read with linear interpolation.
    At a constant control it is (g + z^-D) / (1 + g z^-D) with fractional D. */
class ModDelayingAllpassFilterS final : public DspBase
{
public:
    ModDelayingAllpassFilterS();

    /** Depth is the delay taken off at full modulation; it must stay below n. */
    void setLength (int n, int newDepth);
    void setGain (float g) noexcept { gain = g; }
    void reset() override;

    void processModulatedMono (double& sample, float mod) noexcept
    {
        step (memory.leftData(), sample, mod);
        memory.advance();
    }

    /** Both channels at the same write position, each with its own control. */
    void processModulatedStereo (double& leftSample, double& rightSample, float modLeft, float modRight) noexcept
    {
        step (memory.leftData(), leftSample, modLeft);
        step (memory.rightData(), rightSample, modRight);
        memory.advance();
    }

    int getLength() const noexcept { return memory.size(); }
    int getDepth() const noexcept { return depth; }
    int getWriteIndex() const noexcept { return memory.position(); }
    float getGain() const noexcept { return gain; }
    float getReadPosition() const noexcept { return readPosition; }
    double getLastDelayed() const noexcept { return lastDelayed; }
    double getLastOutput() const noexcept { return lastOutput; }

private:
    void step (double* mem, double& sample, float mod) noexcept
    {
        // Written so that a NaN control takes the rest position instead of an
        // undefined index.
        const float m = mod >= 0.0f ? (mod > 1.0f ? 1.0f : mod) : 0.0f;
        const int w = memory.position();
        const int n = memory.size();
        const float fn = (float) n;

        // The entry depth * m past the write position was written D = N - depth * m steps ago.
        float p = (float) w + (float) depth * m;
        if (p < 0.0f)
            p += fn;
        if (p >= fn)
            p = std::fmod (p, fn);
        readPosition = p;

        const int i = (int) p;
        const int next = i + 1 < n ? i + 1 : 0;
        const double f = (double) (p - (float) i);
        const double v = (1.0 - f) * mem[i] + f * mem[next];

        const double y = StereoDelayMemory::allpassStep (mem[w], v, sample, (double) gain);
        sample = y;
        lastDelayed = v;
        lastOutput = y;
    }

    StereoDelayMemory memory;
    double lastDelayed = 0.0;
    double lastOutput = 0.0;
    float readPosition = 0.0f;
    float gain = 0.0f;
    int depth = 0;

    JUCE_DECLARE_NON_COPYABLE (ModDelayingAllpassFilterS)
};
