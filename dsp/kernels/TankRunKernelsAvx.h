#pragma once

#include "dsp/kernels/TankRunSteps.h"

/** The kernels of TankRunKernels.h with four consecutive samples per 256-bit
    vector, for processors that run AVX (CpuFeatures::useAvx()); each lane
    does the arithmetic of the two-sample kernels, in the same order, so both
    give the same values. Only declared here: the definitions are built with
    the AVX flag and must not be inlined anywhere else.

    Four samples side by side need one more guarantee than two: a modulated
    allpass must not read a slot written in the three steps before, which
    holds when its depth stays more than four entries short of its memory. */
namespace TankRunKernelsAvx
{
    /** TankRunKernels::stageStretch. */
    void stageStretch (const double* heard, const double* feed, double d, double* out, int n,
                       const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double gm,
                       double* slots1, double g1, double* slots2, double g2, double (&last)[6]) noexcept;

    /** TankRunKernels::allpassStretch. */
    void allpassStretch (double* slots, double* x, int n, double g, double& lastDelayed) noexcept;

    /** TankRunKernels::addWeighted. */
    void addWeighted (double* sums, const double* values, int n, double weight) noexcept;
} // namespace TankRunKernelsAvx
