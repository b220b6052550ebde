#pragma once

#include "dsp/base/DoublePair.h"
#include "dsp/kernels/RoomRunSteps.h"

/** Runs of samples through the stages of the room's and the shimmer's
    tanks (a modulated allpass, then one plain allpass), one channel at a
    time, two consecutive samples per vector. As in TankRunKernels.h, no step
    of a block within a run depends on the step just before it, so sample
    i + 1 is computed beside sample i with exactly the arithmetic, and
    rounding, of the single steps. The callers own the memories, positions
    and wrap-around. */
namespace RoomRunKernels
{
    /** One stage over n samples whose write slots are contiguous in both
        allpass memories: in[i] = d * heard[i] + feed[i] goes through the
        modulated allpass (reading modMemory at the read points, writing
        modSlots[i]) and the plain allpass (slots1); out[i] takes the result.
        last[] gets the delayed value and output of the final step of each
        allpass (modulated, plain) for the blocks' read-outs. */
    inline void stageStretch (const double* heard, const double* feed, double d, double* out, int n,
                              const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double gm,
                              double* slots1, double g1, double (&last)[4]) noexcept
    {
        using DoublePair::Pair;
        using DoublePair::load;
        using DoublePair::store;
        const Pair d2 = DoublePair::splat (d), gm2 = DoublePair::splat (gm), g12 = DoublePair::splat (g1);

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
            store (out + i, y1);

            if (i + 2 == n)
            {
                const double lastValues[4] = { v[1], y[1], v1[1], y1[1] };
                for (int j = 0; j < 4; ++j)
                    last[j] = lastValues[j];
            }
        }

        if (i < n)
            stageStep (heard, feed, d, out, i, modMemory, modSlots, r, gm, slots1, g1, last);
    }
} // namespace RoomRunKernels
