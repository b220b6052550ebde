#pragma once

#include "CpuFeatures.h"
#include "DelayingAllpassFilterS.h"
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

    /** The plain allpass over len samples of each lane in place (lane c on
        its memory c). It reads the slot it is about to write, so any stretch
        over which its memory does not wrap can go at once. */
    inline void allpassRun (bool wide, DelayingAllpassFilterS& filter, double* const* lanesData, int lanes, int len) noexcept
    {
        if (len <= 0)
            return;
        auto& memory = filter.getMemory();
        const int size = memory.size();
        double lastDelayed = 0.0;
        for (int c = 0; c < lanes; ++c)
            for (int i = 0, w = memory.position(); i < len;)
            {
                const int n = std::min (len - i, size - w);
                allpassStretch (wide, memory.data (c) + w, lanesData[c] + i, n, filter.getGainValue(), lastDelayed);
                i += n;
                w = w + n == size ? 0 : w + n;
            }
        memory.advanceBy (len);
        filter.setLastStep (lastDelayed, lanesData[lanes - 1][len - 1]);
    }
} // namespace TankRunCalls
