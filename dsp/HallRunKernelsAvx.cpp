/*
 * Steps a modulated allpass over a run of n samples, four per 256-bit vector. Each input is heard
 * times decay plus feed. The delayed value is interpolated between two memory entries, the
 * allpass's new slot values go to modSlots and its outputs go to out. Samples past the last full
 * group of four go one at a time through HallRunKernels::glidingModStep.
 */
#include "HallRunKernelsAvx.h"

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
        // _mm256_set_pd lists lanes from high to low, so index[0] lands in lane 0.
        return _mm256_set_pd (memory[index[3]], memory[index[2]], memory[index[1]], memory[index[0]]);
    }
} // namespace

namespace HallRunKernelsAvx
{
void glidingModStretch (const double* heard, const double* decay, const double* feed, double* out, int n,
                        const double* modMemory, double* modSlots, TankRunKernels::ReadPoints r, double g,
                        double& lastDelayed, double& lastOutput) noexcept
{
    const __m256d g4 = _mm256_set1_pd (g);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_add_pd (_mm256_mul_pd (_mm256_loadu_pd (heard + i), _mm256_loadu_pd (decay + i)),
                                         _mm256_loadu_pd (feed + i));
        const __m256d a = pick (modMemory, r.index + i);
        const __m256d b = pick (modMemory, r.nextIndex + i);
        const __m256d v = _mm256_add_pd (_mm256_mul_pd (_mm256_loadu_pd (r.rest + i), a),
                                         _mm256_mul_pd (_mm256_loadu_pd (r.frac + i), b));
        const __m256d t = _mm256_sub_pd (x, _mm256_mul_pd (g4, v));
        _mm256_storeu_pd (modSlots + i, t);
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (g4, t), v);
        _mm256_storeu_pd (out + i, y);
        // Only a group that ends exactly at n sets the last values here; otherwise the per-sample
        // tail receives them.
        if (i + 4 == n)
        {
            lastDelayed = topLane (v);
            lastOutput = topLane (y);
        }
    }
    for (; i < n; ++i)
        HallRunKernels::glidingModStep (heard, decay, feed, out, i, modMemory, modSlots, r, g, lastDelayed, lastOutput);
}
} // namespace HallRunKernelsAvx
