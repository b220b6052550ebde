#pragma once

// Declarations only, so that kernel files built for other instruction sets
// (the *Avx.cpp files) may include it.
namespace TankRunKernels
{
    /** A modulated allpass's read points over a run, as found by its findReadPoints. */
    struct ReadPoints
    {
        const int* index;
        const int* nextIndex;
        const double* frac;
        const double* rest; // 1 - frac
    };

    /** The single step of a tank stage at sample i (see stageStretch), out of
        line, so the kernels of every instruction set end their runs with the
        same code. */
    void stageStep (const double* heard, const double* feed, double d, double* out, int i,
                    const double* modMemory, double* modSlots, ReadPoints r, double gm,
                    double* slots1, double g1, double* slots2, double g2, double (&last)[6]) noexcept;
} // namespace TankRunKernels
