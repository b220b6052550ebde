// Built with the AVX flag: include nothing that defines inline code shared
// with other files, or the linker may keep this file's copy for everyone
// (intrinsics, the plain header and compile-time helpers only; the
// AvxKernelSymbols test checks that the object defines no shared symbol).
#include "dsp/chirp/ChirpCascadeAvx.h"
#include <immintrin.h>
#include <utility>

#if defined (__GNUC__) || defined (__clang__)
 #define SOLMIRA_AVX_INLINE inline __attribute__ ((always_inline))
#else
 #define SOLMIRA_AVX_INLINE __forceinline
#endif

namespace
{
/** M steps of C cascades in flight, as in the portable wave: step m works on
    boundary i - m at iteration i, reading the value step m - 1 computed one
    iteration earlier. A step takes G = C * W lanes (W doubles per cascade),
    a vector holds H = 4 / G steps, and step m lives in vector m % V, group
    m / V: so a vector's "old" values are the previous vector's, and only
    vector 0 shifts its groups (taking step 0's from memory). Lanes outside
    a step's sections compute throw-away values; the one step that starts
    and the one that finishes each iteration are patched in. Every lane does
    the portable recursion's operations in its order. */
template <int C, int W, int V>
struct Wave
{
    static constexpr int G = C * W;
    static constexpr int H = 4 / G;
    static constexpr int M = H * V;
    static constexpr int stride4 = 4; // doubles from one boundary to the next

    Wave (ChirpCascadeAvx::Cascade* cs, int sections, int sampleStride) noexcept
        : n (sections), stride (sampleStride)
    {
        double lanes[4];
        for (int l = 0; l < 4; ++l)
            lanes[l] = cs[(l % G) / W].coefficient;
        a = _mm256_loadu_pd (lanes);
        for (int c = 0; c < C; ++c)
        {
            const int p = cs[c].parity & 1;
            previous[c] = cs[c].stages + (1 - p) * 2;
            rows[0][c] = cs[c].stages + ((p + M - 2) & 1) * 2; // the last two steps keep their rows
            rows[1][c] = cs[c].stages + ((p + M - 1) & 1) * 2;
            samples[c] = cs[c].samples;
        }
        for (int j = 0; j < V; ++j)
            fresh[j] = before[j] = _mm256_setzero_pd();
    }

    /** The wave's n + M iterations. Needs M <= n, so that the first M
        iterations only start steps and the last M only finish them; those
        are unrolled, so each knows at compile time which step starts or
        finishes and which vectors hold live steps. */
    void run() noexcept
    {
        rampUp (std::make_integer_sequence<int, M>());
        for (int i = M; i < n; ++i)
            iterate (i);
        rampDown (std::make_integer_sequence<int, M>());
    }

    template <int... is>
    SOLMIRA_AVX_INLINE void rampUp (std::integer_sequence<int, is...>) noexcept { (startingIteration<is>(), ...); }

    template <int... rs>
    SOLMIRA_AVX_INLINE void rampDown (std::integer_sequence<int, rs...>) noexcept { (finishingIteration<rs>(), ...); }

    /** Group h's lanes at `offset` doubles past each cascade's pointer, in every group's place. */
    static SOLMIRA_AVX_INLINE __m256d loadGroup (const double* const* p, int offset) noexcept
    {
        if constexpr (G == 4)
            return _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (p[0] + offset)), _mm_loadu_pd (p[1] + offset), 1);
        else if constexpr (G == 2)
        {
            const __m128d g = C == 1 ? _mm_loadu_pd (p[0] + offset) : _mm_loadh_pd (_mm_load_sd (p[0] + offset), p[C - 1] + offset);
            return _mm256_insertf128_pd (_mm256_castpd128_pd256 (g), g, 1);
        }
        else
            return _mm256_broadcast_sd (p[0] + offset);
    }

    /** Stores group h of v at `offset` doubles past each cascade's pointer. */
    template <int h>
    static SOLMIRA_AVX_INLINE void storeGroup (__m256d v, double* const* p, int offset) noexcept
    {
        if constexpr (G == 4)
        {
            _mm_storeu_pd (p[0] + offset, _mm256_castpd256_pd128 (v));
            _mm_storeu_pd (p[1] + offset, _mm256_extractf128_pd (v, 1));
        }
        else
        {
            const __m128d half = h * G >= 2 ? _mm256_extractf128_pd (v, 1) : _mm256_castpd256_pd128 (v);
            if constexpr (G == 2 && C == 1)
                _mm_storeu_pd (p[0] + offset, half);
            else if constexpr (G == 2)
            {
                _mm_store_sd (p[0] + offset, half);
                _mm_storeh_pd (p[1] + offset, half);
            }
            else if constexpr ((h & 1) != 0)
                _mm_storeh_pd (p[0] + offset, half);
            else
                _mm_store_sd (p[0] + offset, half);
        }
    }

    /** Vector 0's old values: step 0's from memory (in every group's place), the others' one group up from the last vector. */
    static SOLMIRA_AVX_INLINE __m256d shiftIn (__m256d memory, __m256d last) noexcept
    {
        if constexpr (H == 1)
            return memory;
        else if constexpr (H == 2)
            return _mm256_permute2f128_pd (memory, last, 0x20);
        else
            return _mm256_shuffle_pd (_mm256_permute2f128_pd (memory, last, 0x21), last, 0x5);
    }

    /** One iteration's sections for vectors first..last (those with live steps). */
    template <int first, int last>
    SOLMIRA_AVX_INLINE void sections (__m256d memory) noexcept
    {
        const __m256d oldFirst = shiftIn (memory, fresh[V - 1]);
       #if defined (__GNUC__) && ! defined (__clang__)
        #pragma GCC unroll 16
       #endif
        for (int j = last; j >= first; --j)
        {
            const __m256d old = j == 0 ? oldFirst : fresh[j - 1];
            const __m256d value = _mm256_add_pd (_mm256_mul_pd (a, _mm256_sub_pd (fresh[j], old)), before[j]);
            before[j] = old;
            fresh[j] = value;
        }
    }

    SOLMIRA_AVX_INLINE void iterate (int i) noexcept
    {
        sections<0, V - 1> (loadGroup (previous, i * stride4));
        keepRow<M - 2, 0> (i);
        keepRow<M - 1, 1> (i);
    }

    // Iteration i < M: step i starts, on boundary 0, with the input minus a
    // times the old value (in before once the sections have run); vectors
    // whose steps have not started yet are left alone.
    template <int i>
    SOLMIRA_AVX_INLINE void startingIteration() noexcept
    {
        constexpr int j = i % V, h = i / V;
        sections<0, (i < V - 1 ? i : V - 1)> (loadGroup (previous, i * stride4));
        const __m256d value = _mm256_sub_pd (loadGroup (samples, i * stride), _mm256_mul_pd (a, before[j]));
        if constexpr (H == 1)
            fresh[j] = value;
        else
            fresh[j] = _mm256_blend_pd (fresh[j], value, groupBits (h));
        if constexpr (i >= M - 2)
            keepRow<M - 2, 0> (i);
        if constexpr (i >= M - 1)
            keepRow<M - 1, 1> (i);
    }

    // Iteration n + r: step r finishes, from this iteration's incoming values,
    // into its sample and boundary n; vectors whose steps have all finished
    // are left alone. Step 0 has finished, so no memory row is read.
    template <int r>
    SOLMIRA_AVX_INLINE void finishingIteration() noexcept
    {
        constexpr int j = r % V, h = r / V;
        const __m256d out = _mm256_add_pd (_mm256_mul_pd (a, fresh[j]), before[j]);
        storeGroup<h> (out, samples, r * stride);
        if constexpr (r >= M - 2)
            storeGroup<h> (out, rows[r - (M - 2)], n * stride4);

        // Vector j holds steps j, V + j, ... ; it is done once its last one, (H - 1) V + j, has finished.
        constexpr int firstLive = r + 1 > (H - 1) * V ? r + 1 - (H - 1) * V : 0;
        if constexpr (firstLive < V)
        {
            sections<firstLive, V - 1> (fresh[V - 1]);
            if constexpr (r < M - 2)
                keepRow<M - 2, 0> (n + r);
            if constexpr (r < M - 1)
                keepRow<M - 1, 1> (n + r);
        }
    }

    static constexpr int groupBits (int h) noexcept { return ((1 << G) - 1) << (h * G); }

    // The last two steps (one per parity) leave their rows in the memory; the
    // callers store only while the step is on boundaries 0 to n - 1.
    template <int step, int row>
    SOLMIRA_AVX_INLINE void keepRow (int i) noexcept
    {
        if constexpr (step >= 0)
            storeGroup<step / V> (fresh[step % V], rows[row], (i - step) * stride4);
    }

    const int n, stride;
    __m256d a, fresh[V], before[V];
    const double* previous[C];
    double* samples[C];
    double* rows[2][C]; // the rows of steps M - 2 and M - 1, per cascade
};
} // namespace

namespace
{
// Runs one wave of up to V vectors: as many as the steps left and the
// section count allow (a wave's steps in flight are at most its sections).
template <int C, int W, int V>
int runWave (ChirpCascadeAvx::Cascade* cs, int sections, int stride, int steps) noexcept
{
    constexpr int H = 4 / (C * W), M = H * V;
    if constexpr (V > 1)
        if (steps < M || sections < M)
            return runWave<C, W, V - 1> (cs, sections, stride, steps);

    Wave<C, W, V> wave (cs, sections, stride);
    wave.run();
    for (int c = 0; c < C; ++c)
    {
        cs[c].parity = ((cs[c].parity & 1) + M - 1) % 2 + 1;
        cs[c].samples += M * stride;
    }
    return M;
}

// Vectors in flight per wave, measured best for each form (more chains hide
// the latency of the recursion, until the compiler spills registers).
template <int C, int W>
constexpr int maxVectors = W == 2 ? 5 : 8; // stereo, mono

// A wave costs about the same few cycles per iteration whatever its size up to
// the limit (the recursion's latency), and it runs sections + steps
// iterations: so the block is split into as few waves as the limit allows,
// of even sizes, rather than full waves and a small one.
template <int C, int W>
int runAll (ChirpCascadeAvx::Cascade* cs, int sections, int count, int stride) noexcept
{
    constexpr int H = 4 / (C * W), maxV = maxVectors<C, W>;
    const int sectionLimit = sections / H; // vectors a wave may have
    if (sectionLimit < 1)
        return 0;
    const int limit = maxV < sectionLimit ? maxV : sectionLimit;
    int vectors = count / H, done = 0;
    for (int waves = (vectors + limit - 1) / limit; waves > 0; --waves)
    {
        const int v = (vectors + waves - 1) / waves;
        done += runWave<C, W, maxV> (cs, sections, stride, v * H);
        vectors -= v;
    }
    return done;
}
} // namespace

namespace ChirpCascadeAvx
{
int processBlock (Cascade* cascades, int numCascades, bool stereo, int sections, int count, int stride) noexcept
{
    if (numCascades == 2)
        return stereo ? runAll<2, 2> (cascades, sections, count, stride) : runAll<2, 1> (cascades, sections, count, stride);
    return stereo ? runAll<1, 2> (cascades, sections, count, stride) : runAll<1, 1> (cascades, sections, count, stride);
}
} // namespace ChirpCascadeAvx
