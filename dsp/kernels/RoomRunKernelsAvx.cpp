/*
 * Provides AVX versions of the room stage run, the read-point computation and the band filters of
 * four stages. stageStretch handles whole groups of four samples and passes any remainder, one
 * sample at a time, to RoomRunKernels::stageStep. readPoints turns a block of modulation controls
 * into the index, neighbour index and interpolation weights held in the same four arrays a
 * ReadPoints names. bandsRun filters four stage rows side by side, one sample per iteration,
 * keeping each stage's two one-pole states in its lane across the run and writing them back at the
 * end.
 */
#include "dsp/kernels/RoomRunKernelsAvx.h"

#include <immintrin.h>

// Built with the AVX flag: only intrinsics and plain declarations here.

namespace
{
    // Returns lane 3, the last of four consecutive samples, by taking the upper 128-bit half and
    // then its high double.
    double topLane (__m256d x) noexcept
    {
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (_mm256_extractf128_pd (x, 1), _mm256_extractf128_pd (x, 1)));
    }

    /** memory[index[0..3]] in lanes 0..3 (AVX has no gather). */
    __m256d pick (const double* memory, const int* index) noexcept
    {
        // _mm256_set_pd lists lanes from highest to lowest, so lane k gets memory[index[k]].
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
    // Only whole groups of four run here; the remaining zero to three samples go through stageStep
    // in the loop below.
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_add_pd (_mm256_mul_pd (d4, _mm256_loadu_pd (heard + i)), _mm256_loadu_pd (feed + i));
        // Each lane fetches its own pair of neighbouring entries; this kernel has no
        // contiguous-load path.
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
        _mm256_storeu_pd (out + i, y1);

        // last[] is set here only when a group ends exactly at n; otherwise the tail's final
        // stageStep sets it, and n = 0 leaves it unchanged.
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

namespace RoomRunKernelsAvx
{
float readPoints (const float* mods, int n, int w, int size, int depth,
                  int* index, int* nextIndex, double* frac, double* rest) noexcept
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
    const __m128 fn = _mm_set1_ps ((float) size), fdepth = _mm_set1_ps ((float) depth);
    const __m128i sizes = _mm_set1_epi32 (size), steps = _mm_setr_epi32 (0, 1, 2, 3);
    const __m128i ones = _mm_set1_epi32 (1);
    const __m256d unit = _mm256_set1_pd (1.0);
    // Holds the final group's positions; the aligned store below needs the alignas(16).
    alignas (16) float last[4] {};

    // Steps in whole groups of four even past n, so the caller's buffers must be padded to a
    // multiple of four.
    for (int i = 0; i < n; i += 4)
    {
        // Write positions w .. w + 3, wrapped (at most once: size > 4).
        __m128i wi = _mm_add_epi32 (_mm_set1_epi32 (w), steps);
        // Subtracts size from lanes that reached it; e.g. size 10, w 8 gives 8, 9, 10, 11, which
        // become 8, 9, 0, 1.
        wi = _mm_sub_epi32 (wi, _mm_andnot_si128 (_mm_cmpgt_epi32 (sizes, wi), sizes));

        // The control limited to 0 .. 1, a NaN taken as 0.
        const __m128 m0 = _mm_loadu_ps (mods + i);
        // Lanes above 1 become 1, and a NaN fails the ordered compare and passes through to the
        // next step.
        const __m128 limited = _mm_blendv_ps (m0, one, _mm_cmp_ps (m0, one, _CMP_GT_OQ));
        // Masks with m0 >= 0, so negative lanes and NaN lanes become 0; e.g. 1.5, -0.2 and NaN
        // give 1, 0 and 0.
        const __m128 m = _mm_and_ps (limited, _mm_cmp_ps (m0, zero, _CMP_GE_OQ));

        // p = w + depth m stays below 2 size (w < size, depth < size), so a
        // remainder is one subtraction.
        __m128 p = _mm_add_ps (_mm_cvtepi32_ps (wi), _mm_mul_ps (fdepth, m));
        // Adds size where p is negative and subtracts it where p reached size; e.g. size 10, lane
        // w 8, depth 5, m 0.6 gives p = 11, then 1.
        p = _mm_add_ps (p, _mm_and_ps (fn, _mm_cmp_ps (p, zero, _CMP_LT_OQ)));
        p = _mm_sub_ps (p, _mm_and_ps (fn, _mm_cmp_ps (p, fn, _CMP_GE_OQ)));

        // Truncation takes the integer part; e.g. p = 1.25 gives index 1, nextIndex 2, frac 0.25
        // and rest 0.75.
        const __m128i at = _mm_cvttps_epi32 (p);
        const __m128i after = _mm_add_epi32 (at, ones);
        _mm_storeu_si128 ((__m128i*) (index + i), at);
        // An index of size - 1 makes after equal size, which the mask turns into 0, wrapping the
        // neighbour to the first entry.
        _mm_storeu_si128 ((__m128i*) (nextIndex + i), _mm_and_si128 (after, _mm_cmplt_epi32 (after, sizes)));
        // frac is taken in single precision and then widened, while rest = 1 - frac is formed in
        // double.
        const __m256d f = _mm256_cvtps_pd (_mm_sub_ps (p, _mm_cvtepi32_ps (at)));
        _mm256_storeu_pd (frac + i, f);
        _mm256_storeu_pd (rest + i, _mm256_sub_pd (unit, f));

        // Only the final group stores p; its lane (n - 1) & 3 is the last real step, e.g. n = 6
        // gives lane 1 of the group starting at 4.
        if (i + 4 >= n)
            _mm_store_ps (last, p);
        // Advances the write position by four and wraps once, which is enough because size exceeds
        // four.
        w = w + 4 >= size ? w + 4 - size : w + 4;
    }
    // For n <= 0 the loop never runs, the outputs stay untouched and 0 is returned.
    return n > 0 ? last[(n - 1) & 3] : 0.0f;
}

// Gathers sample i of all four rows into one vector, so each lane runs its own stage's filters
// with that stage's coefficients and states.
void bandsRun (double* const (&rows)[4], int n, const double* tone, bool lowCutFirst,
               const double (&lowCutB0)[4], const double (&lowCutA1)[4], double (&lowCutStates)[4],
               const double (&toneB0)[4], const double (&toneA1)[4], double (&toneStates)[4]) noexcept
{
    const __m256d cb0 = _mm256_loadu_pd (lowCutB0), ca1 = _mm256_loadu_pd (lowCutA1);
    const __m256d tb0 = _mm256_loadu_pd (toneB0), ta1 = _mm256_loadu_pd (toneA1);
    __m256d cs = _mm256_loadu_pd (lowCutStates), ts = _mm256_loadu_pd (toneStates);

    for (int i = 0; i < n; ++i)
    {
        // The arguments run from the top lane down, so lane k holds rows[k][i].
        const __m256d v = _mm256_set_pd (rows[3][i], rows[2][i], rows[1][i], rows[0][i]);
        __m256d band;
        if (lowCutFirst)
        {
            // cs is the low cut's one-pole lowpass; v minus cs is the highpass, which then feeds
            // the tone lowpass.
            cs = _mm256_sub_pd (_mm256_mul_pd (cb0, v), _mm256_mul_pd (ca1, cs));
            const __m256d high = _mm256_sub_pd (v, cs);
            ts = _mm256_sub_pd (_mm256_mul_pd (tb0, high), _mm256_mul_pd (ta1, ts));
            band = ts;
        }
        else
        {
            // The tone lowpass runs first; the low cut's lowpass of that output is subtracted to
            // leave the band.
            ts = _mm256_sub_pd (_mm256_mul_pd (tb0, v), _mm256_mul_pd (ta1, ts));
            cs = _mm256_sub_pd (_mm256_mul_pd (cb0, ts), _mm256_mul_pd (ca1, cs));
            band = _mm256_sub_pd (ts, cs);
        }
        // A tone of 0 keeps the band and a tone of 1 restores v; e.g. band 0.2, v 1.0, tone 0.25
        // gives 0.2 + 0.8 * 0.25 = 0.4.
        const __m256d y = _mm256_add_pd (band, _mm256_mul_pd (_mm256_sub_pd (v, band), _mm256_set1_pd (tone[i])));
        const __m128d low = _mm256_castpd256_pd128 (y), high = _mm256_extractf128_pd (y, 1);
        // Each lane goes back in place to its own row.
        _mm_storel_pd (rows[0] + i, low);
        _mm_storeh_pd (rows[1] + i, low);
        _mm_storel_pd (rows[2] + i, high);
        _mm_storeh_pd (rows[3] + i, high);
    }

    // The states are written back so the next call continues each filter where this one stopped.
    _mm256_storeu_pd (lowCutStates, cs);
    _mm256_storeu_pd (toneStates, ts);
}
} // namespace RoomRunKernelsAvx
