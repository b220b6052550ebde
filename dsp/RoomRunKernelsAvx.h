#pragma once

#include "RoomRunSteps.h"

/** RoomRunKernels::stageStretch with four consecutive samples per 256-bit
    vector, for processors that run AVX (CpuFeatures::useAvx()); each lane
    does the arithmetic of the two-sample kernel, in the same order. Only
    declared here: the definition is built with the AVX flag and must not be
    inlined anywhere else. As with TankRunKernelsAvx, the modulated allpass's
    depth must stay more than four entries short of its memory. */
namespace RoomRunKernelsAvx
{
    void stageStretch (const double* heard, const double* feed, double d, double* out, int n,
                       const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double gm,
                       double* slots1, double g1, double (&last)[4]) noexcept;
} // namespace RoomRunKernelsAvx
