#include "dsp/kernels/HallRunKernelsAvx.h"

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

    /** Whether index[0..3] are first, first + 1, first + 2 and first + 3. */
    bool consecutive (const int* index, int first) noexcept
    {
        const __m128i expected = _mm_add_epi32 (_mm_set1_epi32 (first), _mm_setr_epi32 (0, 1, 2, 3));
        const __m128i found = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (index));
        return _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (found, expected))) == 0xf;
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
        // A slow oscillator moves the read point on by one entry per step
        // nearly always: then the four entries and their neighbours are
        // contiguous and load at once, the same values the picks give.
        const int first = r.index[i];
        const bool contiguous = consecutive (r.index + i, first) && r.nextIndex[i + 3] == first + 4;
        const __m256d a = contiguous ? _mm256_loadu_pd (modMemory + first) : pick (modMemory, r.index + i);
        const __m256d b = contiguous ? _mm256_loadu_pd (modMemory + first + 1) : pick (modMemory, r.nextIndex + i);
        const __m256d v = _mm256_add_pd (_mm256_mul_pd (_mm256_loadu_pd (r.rest + i), a),
                                         _mm256_mul_pd (_mm256_loadu_pd (r.frac + i), b));
        const __m256d t = _mm256_sub_pd (x, _mm256_mul_pd (g4, v));
        _mm256_storeu_pd (modSlots + i, t);
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (g4, t), v);
        _mm256_storeu_pd (out + i, y);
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
