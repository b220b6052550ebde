/*
 * Finds the modulated allpass's read points four steps per vector, with a scalar step matching
 * positionFor for the tail and for groups far past the memory. Each vector clamps the controls and
 * forms the positions in single precision. It wraps them once by the memory size, then stores the
 * truncated indices, the next indices wrapped to 0, and the fraction and its complement widened to
 * double. Callers pass stretches over which the write position does not wrap, so lane k of a group
 * writes at w + i + k.
 */
#include "dsp/delays/ReadPointKernelsAvx.h"

#include <cmath>
#include <immintrin.h>

// Built with the AVX flag: only intrinsics, the standard library and plain
// declarations here.

namespace
{
    /** One step as the filter's positionFor and findReadPoints take it. */
    float scalarStep (float mod, float fw, float fdepth, float fn, int size, int& index, int& nextIndex, double& frac,
                      double& rest) noexcept
    {
        // Clamps the control to 0..1; a NaN fails the first comparison and takes 0.
        const float m = mod >= 0.0f ? (mod > 1.0f ? 1.0f : mod) : 0.0f;
        float p = fw + fdepth * m;
        if (p < 0.0f)
            p += fn;
        if (p >= fn)
            p = p < 2.0f * fn ? p - fn : std::fmod (p, fn);
        const int at = (int) p;
        index = at;
        nextIndex = at + 1 < size ? at + 1 : 0;
        const double f = (double) (p - (float) at);
        frac = f;
        rest = 1.0 - f;
        return p;
    }
} // namespace

namespace ReadPointKernelsAvx
{
float readPointsStretch (const float* mods, int n, int w, int size, int depth,
                         int* index, int* nextIndex, double* frac, double* rest) noexcept
{
    const float fn = (float) size;
    const float fdepth = (float) depth;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
    const __m128 fn4 = _mm_set1_ps (fn), twiceFn4 = _mm_set1_ps (2.0f * fn), fdepth4 = _mm_set1_ps (fdepth);
    const __m128i size4 = _mm_set1_epi32 (size), one4 = _mm_set1_epi32 (1);
    const __m256d oneD = _mm256_set1_pd (1.0);
    float p = 0.0f;

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 mod = _mm_loadu_ps (mods + i);
        // NaN fails both comparisons and takes 0, as in the scalar step.
        const __m128 m = _mm_and_ps (_mm_blendv_ps (mod, one, _mm_cmpgt_ps (mod, one)), _mm_cmpge_ps (mod, zero));
        // Lane k's write position w + i + k, converted exactly to float because lengths stay far
        // below 2^24.
        const __m128 fw = _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (w + i), _mm_setr_epi32 (0, 1, 2, 3)));
        __m128 pos = _mm_add_ps (fw, _mm_mul_ps (fdepth4, m));
        pos = _mm_blendv_ps (pos, _mm_add_ps (pos, fn4), _mm_cmplt_ps (pos, zero));
        const __m128 beyond = _mm_cmpge_ps (pos, fn4);
        // A lane at 2 N or more would still be out of range after subtracting N once, so the whole
        // group takes the scalar path with its fmod.
        if (_mm_movemask_ps (_mm_and_ps (beyond, _mm_cmpge_ps (pos, twiceFn4))) != 0)
        {
            // Far past the memory (never at the engines' depths): the scalar remainder.
            for (int j = i; j < i + 4; ++j)
                p = scalarStep (mods[j], (float) (w + j), fdepth, fn, size, index[j], nextIndex[j], frac[j], rest[j]);
            continue;
        }
        pos = _mm_blendv_ps (pos, _mm_sub_ps (pos, fn4), beyond);

        const __m128i at = _mm_cvttps_epi32 (pos);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (index + i), at);
        const __m128i next = _mm_add_epi32 (at, one4);
        // The comparison mask is all ones where next < size, so the AND keeps next there and gives
        // 0 past the memory's last entry.
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (nextIndex + i), _mm_and_si128 (next, _mm_cmplt_epi32 (next, size4)));
        const __m256d f = _mm256_cvtps_pd (_mm_sub_ps (pos, _mm_cvtepi32_ps (at)));
        _mm256_storeu_pd (frac + i, f);
        _mm256_storeu_pd (rest + i, _mm256_sub_pd (oneD, f));
        // Lane 3 holds the group's last position, which is returned for the filter's read-out.
        p = _mm_cvtss_f32 (_mm_shuffle_ps (pos, pos, _MM_SHUFFLE (3, 3, 3, 3)));
    }
    for (; i < n; ++i)
        p = scalarStep (mods[i], (float) (w + i), fdepth, fn, size, index[i], nextIndex[i], frac[i], rest[i]);
    return p;
}
} // namespace ReadPointKernelsAvx
