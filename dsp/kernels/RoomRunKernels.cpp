/*
 * Computes one sample of a room or shimmer stage, a modulated allpass feeding a plain allpass;
 * both vector kernels call it for their leftover samples.
 */
#include "dsp/kernels/RoomRunSteps.h"

namespace RoomRunKernels
{
void stageStep (const double* heard, const double* feed, double d, double* out, int i,
                const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double gm,
                double* slots1, double g1, double (&last)[4]) noexcept
{
    const double x = d * heard[i] + feed[i];
    const double v = r.rest[i] * modMemory[r.index[i]] + r.frac[i] * modMemory[r.nextIndex[i]];
    const double t = x - gm * v;
    modSlots[i] = t;
    const double y = gm * t + v;

    const double v1 = slots1[i];
    const double t1 = y - g1 * v1;
    slots1[i] = t1;
    const double y1 = g1 * t1 + v1;
    out[i] = y1;
    // Same order as the kernels' last[]: the modulated allpass's delayed value and output, then
    // the plain allpass's.
    const double lastValues[4] = { v, y, v1, y1 };
    for (int j = 0; j < 4; ++j)
        last[j] = lastValues[j];
}
} // namespace RoomRunKernels
