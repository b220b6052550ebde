#pragma once

#include "dsp/kernels/RoomRunSteps.h"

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

    /** ModDelayingAllpassFilterS::findReadPoints for n steps from write
        position w in a memory of `size` entries (size > depth + 4), four steps
        per vector in single precision as there; returns the last step's read
        position. Works in whole groups of four: mods and the outputs must
        have room for n rounded up to a multiple of four. */
    float readPoints (const float* mods, int n, int w, int size, int depth,
                      int* index, int* nextIndex, double* frac, double* rest) noexcept;

    /** The band filters of four stages over n samples, the four stages side
        by side: v = rows[k][i] becomes band + (v - band) * tone[i], band being
        v through the low cut's highpass and then the tone lowpass
        (lowCutFirst) or the other way round. Coefficients b0, a1 and the
        lowpass states per stage; the states are updated. */
    void bandsRun (double* const (&rows)[4], int n, const double* tone, bool lowCutFirst,
                   const double (&lowCutB0)[4], const double (&lowCutA1)[4], double (&lowCutStates)[4],
                   const double (&toneB0)[4], const double (&toneA1)[4], double (&toneStates)[4]) noexcept;
} // namespace RoomRunKernelsAvx
