/*
 * Provides AVX versions of a tank stage, a plain allpass run and a weighted sum. Each function
 * handles whole groups of four with unaligned loads and stores, then finishes the leftover samples
 * one at a time with the same arithmetic; stageStretch does this through
 * TankRunKernels::stageStep. The stage passes the modulated allpass's output through two plain
 * allpasses and records in last[] the delayed value and output of each at the final sample.
 */
#include "dsp/kernels/TankRunKernelsAvx.h"

#include <immintrin.h>

// Built with the AVX flag: only intrinsics and plain declarations here.

namespace
{
    // Returns lane 3, the last of four consecutive samples, for the values kept after a run.
    double topLane (__m256d x) noexcept
    {
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (_mm256_extractf128_pd (x, 1), _mm256_extractf128_pd (x, 1)));
    }

    /** memory[index[0..3]] in lanes 0..3 (AVX has no gather). */
    __m256d pick (const double* memory, const int* index) noexcept
    {
        // Fills lanes from the top down, so lane k reads memory[index[k]].
        return _mm256_set_pd (memory[index[3]], memory[index[2]], memory[index[1]], memory[index[0]]);
    }
} // namespace

namespace TankRunKernelsAvx
{
void stageStretch (const double* heard, const double* feed, double d, double* out, int n,
                   const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double gm,
                   double* slots1, double g1, double* slots2, double g2, double (&last)[6]) noexcept
{
    const __m256d d4 = _mm256_set1_pd (d), gm4 = _mm256_set1_pd (gm);
    const __m256d g14 = _mm256_set1_pd (g1), g24 = _mm256_set1_pd (g2);

    int i = 0;
    // Samples left after the last whole group, at most three, go through stageStep below.
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_add_pd (_mm256_mul_pd (d4, _mm256_loadu_pd (heard + i)), _mm256_loadu_pd (feed + i));
        const __m256d a = pick (modMemory, r.index + i);
        const __m256d b = pick (modMemory, r.nextIndex + i);
        const __m256d v = _mm256_add_pd (_mm256_mul_pd (_mm256_loadu_pd (r.rest + i), a),
                                         _mm256_mul_pd (_mm256_loadu_pd (r.frac + i), b));
        const __m256d t = _mm256_sub_pd (x, _mm256_mul_pd (gm4, v));
        _mm256_storeu_pd (modSlots + i, t);
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (gm4, t), v);

        const __m256d v1 = _mm256_loadu_pd (slots1 + i);
        const __m256d t1 = _mm256_sub_pd (y, _mm256_mul_pd (g14, v1));
        _mm256_storeu_pd (slots1 + i, t1);
        const __m256d y1 = _mm256_add_pd (_mm256_mul_pd (g14, t1), v1);

        const __m256d v2 = _mm256_loadu_pd (slots2 + i);
        const __m256d t2 = _mm256_sub_pd (y1, _mm256_mul_pd (g24, v2));
        _mm256_storeu_pd (slots2 + i, t2);
        const __m256d y2 = _mm256_add_pd (_mm256_mul_pd (g24, t2), v2);
        _mm256_storeu_pd (out + i, y2);

        // last[] is set here only when a group ends the run; otherwise the tail's final step sets
        // it, and n = 0 leaves it unchanged.
        if (i + 4 == n)
        {
            const double lastValues[6] = { topLane (v), topLane (y), topLane (v1), topLane (y1), topLane (v2), topLane (y2) };
            for (int j = 0; j < 6; ++j)
                last[j] = lastValues[j];
        }
    }

    for (; i < n; ++i)
        TankRunKernels::stageStep (heard, feed, d, out, i, modMemory, modSlots, r, gm, slots1, g1, slots2, g2, last);
}

// Each slot's old value is the delayed signal; e.g. with g 0.5, slot 0.4 and x 1.0, the slot takes
// t = 0.8 and x becomes 0.5 * 0.8 + 0.4 = 0.8.
void allpassStretch (double* slots, double* x, int n, double g, double& lastDelayed) noexcept
{
    const __m256d g4 = _mm256_set1_pd (g);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d v = _mm256_loadu_pd (slots + i);
        const __m256d t = _mm256_sub_pd (_mm256_loadu_pd (x + i), _mm256_mul_pd (g4, v));
        _mm256_storeu_pd (slots + i, t);
        _mm256_storeu_pd (x + i, _mm256_add_pd (_mm256_mul_pd (g4, t), v));
        // lastDelayed follows the same rule as last[]: it comes from the final group, or from the
        // final single step when a tail follows.
        if (i + 4 == n)
            lastDelayed = topLane (v);
    }
    for (; i < n; ++i)
    {
        const double v = slots[i];
        const double t = x[i] - g * v;
        slots[i] = t;
        x[i] = g * t + v;
        lastDelayed = v;
    }
}

void addWeighted (double* sums, const double* values, int n, double weight) noexcept
{
    const __m256d w = _mm256_set1_pd (weight);
    int i = 0;
    // Whole groups of four first; the leftover samples go through the scalar loop with the same
    // multiply and add.
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd (sums + i, _mm256_add_pd (_mm256_loadu_pd (sums + i), _mm256_mul_pd (w, _mm256_loadu_pd (values + i))));
    for (; i < n; ++i)
        sums[i] = sums[i] + weight * values[i];
}
} // namespace TankRunKernelsAvx
