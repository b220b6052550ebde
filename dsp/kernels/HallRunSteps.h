#pragma once

#include "dsp/kernels/TankRunSteps.h"

// Declarations only, so that kernel files built for other instruction sets
// (the *Avx.cpp files) may include it.
namespace HallRunKernels
{
    /** The single step of a gliding section at sample i (see
        glidingModStretch), out of line, so the kernels of every instruction
        set end their runs with the same code. */
    void glidingModStep (const double* heard, const double* decay, const double* feed, double* out, int i,
                         const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double g,
                         double& lastDelayed, double& lastOutput) noexcept;
} // namespace HallRunKernels
