#pragma once

#include "dsp/kernels/TankRunSteps.h"

// Declarations only, so that kernel files built for other instruction sets
// (the *Avx.cpp files) may include it.
namespace RoomRunKernels
{
    /** The single step of a room or shimmer stage at sample i (see
        RoomRunKernels::stageStretch), out of line, so the kernels of every
        instruction set end their runs with the same code. */
    void stageStep (const double* heard, const double* feed, double d, double* out, int i,
                    const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double gm,
                    double* slots1, double g1, double (&last)[4]) noexcept;
} // namespace RoomRunKernels
