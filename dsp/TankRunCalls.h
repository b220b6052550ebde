#pragma once

#include "CpuFeatures.h"
#include "TankRunKernels.h"
#include "TankRunKernelsAvx.h"
#include <algorithm>
#include <cstring>

/** What the engines' run-by-run tanks do around the kernels: copies in and
    out of a delay's ring memory, and the choice between the four-sample
    kernels (where the processor has them and `wide` asks for them) and the
    two-sample ones, which give the same values. */
namespace TankRunCalls
{
    /** n entries of a ring memory from position `from` on, wrapping at size (n <= size). */
    inline void copyFromRing (const double* memory, int size, int from, double* out, int n) noexcept
    {
        const int first = std::min (n, size - from);
        std::memcpy (out, memory + from, sizeof (double) * (size_t) first);
        std::memcpy (out + first, memory, sizeof (double) * (size_t) (n - first));
    }

    inline void copyToRing (double* memory, int size, int from, const double* in, int n) noexcept
    {
        const int first = std::min (n, size - from);
        std::memcpy (memory + from, in, sizeof (double) * (size_t) first);
        std::memcpy (memory, in + first, sizeof (double) * (size_t) (n - first));
    }

    inline void addWeighted (bool wide, double* sums, const double* values, int n, double weight) noexcept
    {
       #if SOLMIRA_USE_AVX_KERNELS
        if (wide)
            return TankRunKernelsAvx::addWeighted (sums, values, n, weight);
       #else
        (void) wide;
       #endif
        TankRunKernels::addWeighted (sums, values, n, weight);
    }

    inline void allpassStretch (bool wide, double* slots, double* x, int n, double g, double& lastDelayed) noexcept
    {
       #if SOLMIRA_USE_AVX_KERNELS
        if (wide)
            return TankRunKernelsAvx::allpassStretch (slots, x, n, g, lastDelayed);
       #else
        (void) wide;
       #endif
        TankRunKernels::allpassStretch (slots, x, n, g, lastDelayed);
    }
} // namespace TankRunCalls
