/*
 * Runs one room stage over n samples, four per 256-bit vector. The input, d times heard plus feed,
 * passes through a modulated allpass read by interpolation from modMemory, then through a plain
 * allpass kept in place in slots1, and the result goes to out. The delayed value and output of
 * both allpasses are kept in last, in that order. Samples past the last full group of four go
 * through RoomRunKernels::stageStep.
 */
#include "RoomRunKernelsAvx.h"

#include <immintrin.h>

// Built with the AVX flag: only intrinsics and plain declarations here.

namespace
{
    double topLane (__m256d x) noexcept
    {
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (_mm256_extractf128_pd (x, 1), _mm256_extractf128_pd (x, 1)));
    }

    /** memory[index[0..3]] in lanes 0..3 (AVX has no gather). */
    __m256d pick (const double* memory, const int* index) noexcept
    {
        return _mm256_set_pd (memory[index[3]], memory[index[2]], memory[index[1]], memory[index[0]]);
    }
} // namespace

namespace RoomRunKernelsAvx
{
void stageStretch (const double* heard, const double* feed, double d, double* out, int n,
                   const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double gm,
                   double* slots1, double g1, double (&last)[4]) noexcept
{
    const __m256d d4 = _mm256_set1_pd (d), gm4 = _mm256_set1_pd (gm), g14 = _mm256_set1_pd (g1);

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_add_pd (_mm256_mul_pd (d4, _mm256_loadu_pd (heard + i)), _mm256_loadu_pd (feed + i));
        const __m256d a = pick (modMemory, r.index + i);
        const __m256d b = pick (modMemory, r.nextIndex + i);
        const __m256d v = _mm256_add_pd (_mm256_mul_pd (_mm256_loadu_pd (r.rest + i), a),
                                         _mm256_mul_pd (_mm256_loadu_pd (r.frac + i), b));
        const __m256d t = _mm256_sub_pd (x, _mm256_mul_pd (gm4, v));
        _mm256_storeu_pd (modSlots + i, t);
        // This output y is the plain allpass's input; each allpass keeps t = x - g v in its slot
        // and outputs g t + v.
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (gm4, t), v);

        const __m256d v1 = _mm256_loadu_pd (slots1 + i);
        const __m256d t1 = _mm256_sub_pd (y, _mm256_mul_pd (g14, v1));
        _mm256_storeu_pd (slots1 + i, t1);
        const __m256d y1 = _mm256_add_pd (_mm256_mul_pd (g14, t1), v1);
        _mm256_storeu_pd (out + i, y1);

        // Written only when the final group ends exactly at n; otherwise the per-sample tail sets
        // last.
        if (i + 4 == n)
        {
            const double lastValues[4] = { topLane (v), topLane (y), topLane (v1), topLane (y1) };
            for (int j = 0; j < 4; ++j)
                last[j] = lastValues[j];
        }
    }

    for (; i < n; ++i)
        RoomRunKernels::stageStep (heard, feed, d, out, i, modMemory, modSlots, r, gm, slots1, g1, last);
}
} // namespace RoomRunKernelsAvx
