#pragma once

#include "dsp/kernels/HallRunSteps.h"

/** HallRunKernels.h with four consecutive samples per 256-bit vector, for
    processors that run AVX (CpuFeatures::useAvx()); each lane does the
    arithmetic of the two-sample kernel in the same order. Declared only: the
    definition is built with the AVX flag. A modulated allpass must stay more
    than four entries short of its memory (see TankRunKernelsAvx.h). */
namespace HallRunKernelsAvx
{
    /** HallRunKernels::glidingModStretch. */
    void glidingModStretch (const double* heard, const double* decay, const double* feed, double* out, int n,
                            const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double g,
                            double& lastDelayed, double& lastOutput) noexcept;
} // namespace HallRunKernelsAvx
