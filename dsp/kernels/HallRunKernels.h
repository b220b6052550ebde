#pragma once

#include "dsp/base/DoublePair.h"
#include "dsp/kernels/HallRunSteps.h"

/** The hall's section entry over a run, one channel at a time, two
    consecutive samples per vector (see TankRunKernels.h for why samples of a
    run may go side by side): in[i] = heard[i] * decay[i] + feed[i], the decay
    gliding per sample, goes through a modulated allpass reading modMemory at
    the read points and writing modSlots[i]; out[i] takes the result. The
    caller keeps the write slots contiguous (no wrap inside). */
namespace HallRunKernels
{
    inline void glidingModStretch (const double* heard, const double* decay, const double* feed, double* out, int n,
                                   const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double g,
                                   double& lastDelayed, double& lastOutput) noexcept
    {
        using DoublePair::Pair;
        using DoublePair::load;
        using DoublePair::store;
        const Pair g2 = DoublePair::splat (g);

        int i = 0;
        for (; i + 2 <= n; i += 2)
        {
            const Pair x = load<Pair> (heard + i) * load<Pair> (decay + i) + load<Pair> (feed + i);
            const Pair a { modMemory[r.index[i]], modMemory[r.index[i + 1]] };
            const Pair b { modMemory[r.nextIndex[i]], modMemory[r.nextIndex[i + 1]] };
            const Pair v = load<Pair> (r.rest + i) * a + load<Pair> (r.frac + i) * b;
            const Pair t = x - g2 * v;
            store (modSlots + i, t);
            const Pair y = g2 * t + v;
            store (out + i, y);
            if (i + 2 == n)
            {
                lastDelayed = v[1];
                lastOutput = y[1];
            }
        }
        if (i < n)
            glidingModStep (heard, decay, feed, out, i, modMemory, modSlots, r, g, lastDelayed, lastOutput);
    }
} // namespace HallRunKernels
