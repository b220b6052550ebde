#include "dsp/oscillators/WavetableKernelsAvx.h"

#include <immintrin.h>

// Built with the AVX flag: only intrinsics and plain declarations here.

namespace
{
    float interpolate (const float* t, int tableSize, float p) noexcept
    {
        const int i = (int) p;
        const int n = i + 1 > tableSize - 1 ? 0 : i + 1;
        const float f = p - (float) i;
        return t[i] + (t[n] - t[i]) * f;
    }
} // namespace

namespace WavetableKernelsAvx
{
void interpolateRun (const float* table, int tableSize, float* values, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 p = _mm256_loadu_ps (values + i);
        const __m256 whole = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (p));
        const int first = (int) values[i];
        // A slow oscillator stays between the same two entries for many steps:
        // then both are read once for the whole vector.
        if (_mm256_movemask_ps (_mm256_cmp_ps (whole, _mm256_set1_ps ((float) first), _CMP_EQ_OQ)) == 0xff)
        {
            const int next = first + 1 > tableSize - 1 ? 0 : first + 1;
            const __m256 a = _mm256_set1_ps (table[first]);
            const __m256 b = _mm256_set1_ps (table[next]);
            _mm256_storeu_ps (values + i, _mm256_add_ps (a, _mm256_mul_ps (_mm256_sub_ps (b, a), _mm256_sub_ps (p, whole))));
            continue;
        }
        for (int j = i; j < i + 8; ++j)
            values[j] = interpolate (table, tableSize, values[j]);
    }
    for (; i < n; ++i)
        values[i] = interpolate (table, tableSize, values[i]);
}
} // namespace WavetableKernelsAvx
