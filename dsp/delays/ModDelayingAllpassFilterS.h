#pragma once

#include "dsp/base/CpuFeatures.h"
#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include "dsp/delays/ReadPointKernelsAvx.h"
#include "dsp/delays/StereoAllpassState.h"
#include <algorithm>
#include <cmath>

/** Stereo allpass whose delay is pulled from N down to N - depth by a control
    value from 0 to 1 (the engines' oscillators), read with linear interpolation.
    At a constant control it is (g + z^-D) / (1 + g z^-D) with fractional D. */
class ModDelayingAllpassFilterS final : public DspBase,
                                        public StereoAllpassState
{
public:
    ModDelayingAllpassFilterS();

    /** Depth is the delay taken off at full modulation; it must stay below n. */
    void setLength (int n, int newDepth);
    void reset() override;
    void visitMemories (MemoryVisitor& visitor) override { memory.visitMemories (visitor); }

    void processModulatedMono (double& sample, float mod) noexcept
    {
        const ReadPoint r = readPoint (mod);
        sample = step (memory.leftData(), r, sample);
        memory.advance();
    }

    /** Both channels at the same write position, each with its own control. */
    void processModulatedStereo (double& leftSample, double& rightSample, float modLeft, float modRight) noexcept
    {
        leftSample = step (memory.leftData(), readPoint (modLeft), leftSample);
        rightSample = step (memory.rightData(), readPoint (modRight), rightSample);
        memory.advance();
    }

    /** Both channels with one control: the same as processModulatedStereo with
        that control for both, with the read point found once. */
    forcedinline void processModulatedStereo (double& leftSample, double& rightSample, float mod) noexcept
    {
        using DoublePair::Pair;
        using DoublePair::splat;
        const ReadPoint r = readPoint (mod);
        double* left = memory.leftData();
        double* right = memory.rightData();
        const Pair v = splat (1.0 - r.f) * Pair { left[r.i], right[r.i] } + splat (r.f) * Pair { left[r.next], right[r.next] };
        const int w = memory.position();
        const Pair y = StereoDelayMemory::allpassStep (left[w], right[w], v, Pair { leftSample, rightSample },
                                                       splat (gainValue));
        leftSample = y[0];
        rightSample = y[1];
        lastDelayed = v[1];
        lastOutput = y[1];
        memory.advance();
    }

    /** Where the steps of a run read, as readPoint finds them for each step i
        (at write position w + i, control mods[i]), with the fixed values and
        the write position's float kept in registers; rest[i] is 1 - frac[i]. */
    void findReadPoints (const float* mods, int n, int* index, int* nextIndex, double* frac, double* rest) noexcept
    {
        if (n <= 0)
            return;
        const int size = memory.size();
       #if SOLMIRA_USE_AVX_KERNELS
        if (CpuFeatures::useAvx())
        {
            // Four steps per vector, in stretches over which the write position does not wrap.
            for (int i = 0, w = memory.position(); i < n;)
            {
                const int len = std::min (n - i, size - w);
                readPosition = ReadPointKernelsAvx::readPointsStretch (mods + i, len, w, size, depth, index + i,
                                                                       nextIndex + i, frac + i, rest + i);
                i += len;
                w = w + len == size ? 0 : w + len;
            }
            return;
        }
       #endif
        const float fn = (float) size;
        const float fdepth = (float) depth;
        int w = memory.position();
        float fw = (float) w; // exact: lengths stay far below 2^24
        float p = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            p = positionFor (mods[i], fw, fdepth, fn);
            const int at = (int) p;
            index[i] = at;
            nextIndex[i] = at + 1 < size ? at + 1 : 0;
            const double f = (double) (p - (float) at);
            frac[i] = f;
            rest[i] = 1.0 - f;
            fw += 1.0f;
            if (++w == size)
            {
                w = 0;
                fw = 0.0f;
            }
        }
        readPosition = p;
    }

    /** For an owner that found a run's read points with a kernel of its own
        (the same values as findReadPoints): the last step's read position. */
    void setReadPosition (float p) noexcept { readPosition = p; }

    int getDepth() const noexcept { return depth; }
    float getReadPosition() const noexcept { return readPosition; }

private:
    /** Where a step reads: the entry before the interpolation point, the one
        after it and the fraction between them. */
    struct ReadPoint
    {
        int i, next;
        double f;
    };

    forcedinline ReadPoint readPoint (float mod) noexcept
    {
        const int n = memory.size();
        const float p = positionFor (mod, (float) memory.position(), (float) depth, (float) n);
        readPosition = p;

        const int i = (int) p;
        return { i, i + 1 < n ? i + 1 : 0, (double) (p - (float) i) };
    }

    /** The read position for a control at write position w (as a float) in a memory of fn entries. */
    static forcedinline float positionFor (float mod, float w, float fdepth, float fn) noexcept
    {
        // Written so that a NaN control takes the rest position instead of an
        // undefined index.
        const float m = mod >= 0.0f ? (mod > 1.0f ? 1.0f : mod) : 0.0f;

        // The entry depth * m past the write position was written D = N - depth * m steps ago.
        float p = w + fdepth * m;
        if (p < 0.0f)
            p += fn;
        // Below 2 N the remainder is p - N, and that difference is exact.
        if (p >= fn)
            p = p < 2.0f * fn ? p - fn : std::fmod (p, fn);
        return p;
    }

    forcedinline double step (double* mem, const ReadPoint& r, double in) noexcept
    {
        const double v = (1.0 - r.f) * mem[r.i] + r.f * mem[r.next];
        const double y = StereoDelayMemory::allpassStep (mem[memory.position()], v, in, gainValue);
        lastDelayed = v;
        lastOutput = y;
        return y;
    }

    float readPosition = 0.0f;
    int depth = 0;

    JUCE_DECLARE_NON_COPYABLE (ModDelayingAllpassFilterS)
};
