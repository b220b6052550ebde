#pragma once

// Plain data only, so that kernel files built for other instruction sets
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
} // namespace TankRunKernels
