#pragma once

#include "dsp/base/BlockMemory.h"
#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include <juce_core/juce_core.h>

/** An integer delay followed by a first-order allpass, z^-D (a + z^-1) / (1 + a z^-1):
    delays the band that bypasses a chirp cascade by the cascade's group delay
    at the crossover, so that both bands line up there. The memory is part of
    the object. */
class ChirpFractionalDelay final : public ModuleBase
{
public:
    static constexpr int memorySize = 16384;
    static constexpr int memoryMask = memorySize - 1;

    ChirpFractionalDelay();

    void initialise() override;
    void reset() override;
    void visitMemories (MemoryVisitor& visitor) override { visitor.visit (memory, sizeof (memory), memoryKnownClean); }

    /** Sets the delay and allpass coefficient so that this block's group delay
        at hz equals that of a cascade of `stages` sections with coefficient
        chirpCoefficient which runs on every factor-th sample (sections in z^-factor).
        The memories are kept: a new delay reads older or newer samples at once. */
    void computeChirpDelay (float stages, float factor, float chirpCoefficient, float hz) noexcept;

    int getDelay() const noexcept { return delay; }
    double getCoefficient() const noexcept { return coefficient; }

    void processStereoSample (double& left, double& right) noexcept override
    {
        const int w = writeIndex & memoryMask;
        memory[w][0] = left;
        memory[w][1] = right;
        const int r = (w - delay) & memoryMask;
        left = allpass (memory[r][0], previous[0]);
        right = allpass (memory[r][1], previous[1]);
        writeIndex = w + 1;
    }

    /** processStereoSample with both channels in one value. */
    DoublePair::Pair processPair (DoublePair::Pair x) noexcept
    {
        using DoublePair::load;
        const int w = writeIndex & memoryMask;
        DoublePair::store (memory[w], x);
        const DoublePair::Pair u = load<DoublePair::Pair> (memory[(w - delay) & memoryMask]);
        const DoublePair::Pair before = load<DoublePair::Pair> (previous);
        const DoublePair::Pair v = u - coefficient * before;
        DoublePair::store (previous, v);
        writeIndex = w + 1;
        return coefficient * v + before;
    }

    void processMonoSample (double& sample) noexcept override
    {
        const int w = writeIndex & memoryMask;
        memory[w][0] = sample;
        sample = allpass (memory[(w - delay) & memoryMask][0], previous[0]);
        writeIndex = w + 1;
    }

private:
    // The allpass's internal value v of the step before is its whole state.
    double allpass (double u, double& previous) const noexcept
    {
        const double v = u - coefficient * previous;
        const double y = coefficient * v + previous;
        previous = v;
        return y;
    }

    int delay = 0;
    double coefficient = 0.0;
    alignas (16) double memory[memorySize][2]; // [position][channel]
    bool memoryKnownClean = false;
    int writeIndex = 0;
    alignas (16) double previous[2] {}; // [channel]

    JUCE_DECLARE_NON_COPYABLE (ChirpFractionalDelay)
};
