#pragma once

#include "dsp/base/CpuFeatures.h"
#include "dsp/delays/DelayingAllpassFilterS.h"
#include "dsp/delays/StereoDelayMemory.h"
#include "dsp/kernels/TankRunKernels.h"
#include "dsp/kernels/TankRunKernelsAvx.h"
#include <algorithm>
#include <cstring>

/** What the tank engines' run-by-run forms do alike around the kernels: runs
    copied out of and into a ring memory, the choice between the four-sample
    and the two-sample kernels (both give the same values), and the output
    taps of a delay over a run. */
namespace TankRunRing
{
    /** n entries of a ring memory from position `from` on, wrapping at size. */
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
        juce::ignoreUnused (wide);
       #endif
        TankRunKernels::addWeighted (sums, values, n, weight);
    }

    inline void allpassStretch (bool wide, double* slots, double* x, int n, double g, double& lastDelayed) noexcept
    {
       #if SOLMIRA_USE_AVX_KERNELS
        if (wide)
            return TankRunKernelsAvx::allpassStretch (slots, x, n, g, lastDelayed);
       #else
        juce::ignoreUnused (wide);
       #endif
        TankRunKernels::allpassStretch (slots, x, n, g, lastDelayed);
    }

    /** A plain allpass over a run of each lane's x (one memory per lane), in
        stretches over which its memory does not wrap; the read-outs keep the
        last lane's final step, as a stereo step does. */
    template <int lanes>
    void allpassRun (DelayingAllpassFilterS& f, double* const (&x)[lanes], int len, bool wide) noexcept
    {
        auto& memory = f.getMemory();
        const int size = memory.size();
        double lastDelayed = 0.0;
        for (int c = 0; c < lanes; ++c)
            for (int i = 0, w = memory.position(); i < len;)
            {
                const int n = std::min (len - i, size - w);
                allpassStretch (wide, memory.data (c) + w, x[c] + i, n, f.getGainValue(), lastDelayed);
                i += n;
                w = w + n == size ? 0 : w + n;
            }
        memory.advanceBy (len);
        f.setLastStep (lastDelayed, x[lanes - 1][len - 1]);
    }

    /** Whether a tap sum starts with this tap (sums[i] = weight * tap) or adds it. */
    enum class Sum
    {
        start,
        add
    };

    /** weight times the tap at `distance` of a delay's lane, for each step i of
        a run, into sums[i]: the tap read right after step i's write, which is
        the input of step i + 1 - age, one held before the run in the memory
        (not yet advanced) or one of the run's own inputs. */
    inline void tapRun (const StereoDelayMemory& memory, int lane, const double* runInputs, int distance, double weight,
                        int len, double* sums, Sum sum, bool wide) noexcept
    {
        const auto put = [&] (double* to, const double* values, int n) {
            if (sum == Sum::add)
                addWeighted (wide, to, values, n, weight);
            else
                for (int i = 0; i < n; ++i)
                    to[i] = weight * values[i];
        };

        const int size = memory.size();
        const int age = distance == 0 ? size : distance;
        const int held = std::min (len, age - 1);
        if (held > 0)
        {
            const double* data = memory.data (lane);
            int from = memory.position() + 1 - age;
            if (from < 0)
                from += size;
            const int first = std::min (held, size - from);
            put (sums, data + from, first);
            put (sums + first, data, held - first);
        }
        if (held < len)
            put (sums + held, runInputs, len - held);
    }
} // namespace TankRunRing
