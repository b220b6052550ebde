/*
 * Computes one sample of a tank stage, a modulated allpass then two plain allpasses in series;
 * both vector kernels call it for samples left over after their whole groups.
 */
#include "dsp/kernels/TankRunSteps.h"

namespace TankRunKernels
{
void stageStep (const double* heard, const double* feed, double d, double* out, int i,
                const double* modMemory, double* modSlots, ReadPoints r, double gm,
                double* slots1, double g1, double* slots2, double g2, double (&last)[6]) noexcept
{
    const double x = d * heard[i] + feed[i];
    const double v = r.rest[i] * modMemory[r.index[i]] + r.frac[i] * modMemory[r.nextIndex[i]];
    const double t = x - gm * v;
    modSlots[i] = t;
    const double y = gm * t + v;

    // The plain allpass reads the slot it is about to overwrite, and that old value is its delayed
    // signal.
    const double v1 = slots1[i];
    const double t1 = y - g1 * v1;
    slots1[i] = t1;
    const double y1 = g1 * t1 + v1;

    const double v2 = slots2[i];
    const double t2 = y1 - g2 * v2;
    slots2[i] = t2;
    const double y2 = g2 * t2 + v2;
    out[i] = y2;
    const double lastValues[6] = { v, y, v1, y1, v2, y2 };
    for (int j = 0; j < 6; ++j)
        last[j] = lastValues[j];
}
} // namespace TankRunKernels
