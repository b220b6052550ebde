/*
 * Computes one sample of the hall's gliding section; both vector kernels call it for samples left
 * over after their last whole group.
 */
#include "dsp/kernels/HallRunSteps.h"

namespace HallRunKernels
{
void glidingModStep (const double* heard, const double* decay, const double* feed, double* out, int i,
                     const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double g,
                     double& lastDelayed, double& lastOutput) noexcept
{
    const double x = heard[i] * decay[i] + feed[i];
    // The rest and frac weights blend the memory entries at index and nextIndex into one
    // interpolated delayed value.
    const double v = r.rest[i] * modMemory[r.index[i]] + r.frac[i] * modMemory[r.nextIndex[i]];
    const double t = x - g * v;
    modSlots[i] = t;
    const double y = g * t + v;
    out[i] = y;
    lastDelayed = v;
    lastOutput = y;
}
} // namespace HallRunKernels
