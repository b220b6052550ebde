#pragma once

#include "dsp/base/DoublePair.h"
#include "dsp/kernels/TankRunSteps.h"

/** Runs of samples through a tank's blocks, one channel at a time, two
    consecutive samples per vector. Within a run no step of a block depends on
    the step just before it: a plain allpass reads the slot it is about to
    write, a modulated one (kept at least three entries short of its memory)
    reads slots written two or more steps earlier, and a stage hears the
    stage before it only through a delay longer than the run. So sample i + 1
    can be computed beside sample i with exactly the arithmetic, and rounding,
    of the single steps. Everything is over plain pointers: the callers own
    the memories, positions and wrap-around. */
namespace TankRunKernels
{
    /** One tank stage over n samples whose write slots are contiguous in all
        three allpass memories (no wrap inside): in[i] = d * heard[i] + feed[i]
        goes through the modulated allpass (reading modMemory at the read
        points, writing modSlots[i]) and two plain allpasses (slots1, slots2);
        out[i] takes the result. last[] gets the delayed value and output of
        the final step of each allpass (modulated, first, second) for the
        blocks' read-outs. */
    inline void stageStretch (const double* heard, const double* feed, double d, double* out, int n,
                              const double* modMemory, double* modSlots, ReadPoints r, double gm,
                              double* slots1, double g1, double* slots2, double g2, double (&last)[6]) noexcept
    {
        using DoublePair::Pair;
        using DoublePair::load;
        using DoublePair::store;
        const Pair d2 = DoublePair::splat (d), gm2 = DoublePair::splat (gm);
        const Pair g12 = DoublePair::splat (g1), g22 = DoublePair::splat (g2);

        int i = 0;
        for (; i + 2 <= n; i += 2)
        {
            const Pair x = d2 * load<Pair> (heard + i) + load<Pair> (feed + i);
            const Pair a { modMemory[r.index[i]], modMemory[r.index[i + 1]] };
            const Pair b { modMemory[r.nextIndex[i]], modMemory[r.nextIndex[i + 1]] };
            const Pair v = load<Pair> (r.rest + i) * a + load<Pair> (r.frac + i) * b;
            const Pair t = x - gm2 * v;
            store (modSlots + i, t);
            const Pair y = gm2 * t + v;

            const Pair v1 = load<Pair> (slots1 + i);
            const Pair t1 = y - g12 * v1;
            store (slots1 + i, t1);
            const Pair y1 = g12 * t1 + v1;

            const Pair v2 = load<Pair> (slots2 + i);
            const Pair t2 = y1 - g22 * v2;
            store (slots2 + i, t2);
            const Pair y2 = g22 * t2 + v2;
            store (out + i, y2);

            if (i + 2 == n)
            {
                const double lastValues[6] = { v[1], y[1], v1[1], y1[1], v2[1], y2[1] };
                for (int j = 0; j < 6; ++j)
                    last[j] = lastValues[j];
            }
        }

        if (i < n)
            stageStep (heard, feed, d, out, i, modMemory, modSlots, r, gm, slots1, g1, slots2, g2, last);
    }

    /** sums[i] + weight * values[i] for n samples, each sum rounded as a single step's. */
    inline void addWeighted (double* sums, const double* values, int n, double weight) noexcept
    {
        using DoublePair::Pair;
        const Pair w = DoublePair::splat (weight);
        int i = 0;
        for (; i + 2 <= n; i += 2)
            DoublePair::store (sums + i, DoublePair::load<Pair> (sums + i) + w * DoublePair::load<Pair> (values + i));
        for (; i < n; ++i)
            sums[i] = sums[i] + weight * values[i];
    }

    /** The plain allpass on n contiguous slots: each slot holds the delayed
        internal signal and takes the new one, x the output. */
    inline void allpassStretch (double* slots, double* x, int n, double g, double& lastDelayed) noexcept
    {
        using DoublePair::Pair;
        const Pair g2 = DoublePair::splat (g);
        int i = 0;
        for (; i + 2 <= n; i += 2)
        {
            const Pair v = DoublePair::load<Pair> (slots + i);
            const Pair t = DoublePair::load<Pair> (x + i) - g2 * v;
            DoublePair::store (slots + i, t);
            DoublePair::store (x + i, g2 * t + v);
            if (i + 2 == n)
                lastDelayed = v[1];
        }
        if (i < n)
        {
            const double v = slots[i];
            const double t = x[i] - g * v;
            slots[i] = t;
            x[i] = g * t + v;
            lastDelayed = v;
        }
    }
} // namespace TankRunKernels
