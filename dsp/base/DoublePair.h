#pragma once

#include <cstring>
#include <type_traits>

// Which registers carry the two lanes. Every branch does plain IEEE double
// arithmetic per lane, so all three render the same samples; the scalar one
// (the CMake option SOLMIRA_SCALAR_VECTORS) builds anywhere and is what the
// vector builds are checked against.
#if defined (SOLMIRA_SCALAR_VECTORS) && SOLMIRA_SCALAR_VECTORS
 #define SOLMIRA_PAIR_SCALAR 1
#elif defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SOLMIRA_PAIR_SSE2 1
 #include <emmintrin.h>
#elif defined (__aarch64__) || defined (_M_ARM64)
 #define SOLMIRA_PAIR_NEON 1
 #include <arm_neon.h>
#else
 #define SOLMIRA_PAIR_SCALAR 1
#endif

/** Two doubles as the lanes of one value, for blocks that step a left and
    a right channel (or two independent chains) together. Each lane is plain
    IEEE double arithmetic, so a lane rounds exactly as the scalar code would. */
namespace DoublePair
{
    class Pair
    {
    public:
        /** Uninitialised, as a double; Pair {} is zero in both lanes. */
        Pair() noexcept = default;

#if SOLMIRA_PAIR_SSE2
        Pair (double first, double second) noexcept : v (_mm_set_pd (second, first)) {}

        static Pair splat (double x) noexcept { return Pair (_mm_set1_pd (x)); }
        static Pair loadAligned (const double* p) noexcept { return Pair (_mm_load_pd (p)); }

        double operator[] (int lane) const noexcept
        {
           #if defined (__GNUC__)
            return v[lane]; // GCC and Clang then store a lane straight from the register
           #else
            return _mm_cvtsd_f64 (lane == 0 ? v : _mm_unpackhi_pd (v, v));
           #endif
        }

        friend Pair operator+ (Pair a, Pair b) noexcept { return Pair (_mm_add_pd (a.v, b.v)); }
        friend Pair operator- (Pair a, Pair b) noexcept { return Pair (_mm_sub_pd (a.v, b.v)); }
        friend Pair operator* (Pair a, Pair b) noexcept { return Pair (_mm_mul_pd (a.v, b.v)); }
        friend Pair operator/ (Pair a, Pair b) noexcept { return Pair (_mm_div_pd (a.v, b.v)); }
        friend Pair operator- (Pair a) noexcept { return Pair (_mm_xor_pd (a.v, _mm_set1_pd (-0.0))); }

    private:
        explicit Pair (__m128d x) noexcept : v (x) {}
        __m128d v;
#elif SOLMIRA_PAIR_NEON
        Pair (double first, double second) noexcept : v (vcombine_f64 (vdup_n_f64 (first), vdup_n_f64 (second))) {}

        static Pair splat (double x) noexcept { return Pair (vdupq_n_f64 (x)); }
        static Pair loadAligned (const double* p) noexcept { return Pair (vld1q_f64 (p)); }

        double operator[] (int lane) const noexcept
        {
            return lane == 0 ? vgetq_lane_f64 (v, 0) : vgetq_lane_f64 (v, 1);
        }

        friend Pair operator+ (Pair a, Pair b) noexcept { return Pair (vaddq_f64 (a.v, b.v)); }
        friend Pair operator- (Pair a, Pair b) noexcept { return Pair (vsubq_f64 (a.v, b.v)); }
        friend Pair operator* (Pair a, Pair b) noexcept { return Pair (vmulq_f64 (a.v, b.v)); }
        friend Pair operator/ (Pair a, Pair b) noexcept { return Pair (vdivq_f64 (a.v, b.v)); }
        friend Pair operator- (Pair a) noexcept { return Pair (vnegq_f64 (a.v)); }

    private:
        explicit Pair (float64x2_t x) noexcept : v (x) {}
        float64x2_t v;
#else
        Pair (double first, double second) noexcept : lanes { first, second } {}

        static Pair splat (double x) noexcept { return Pair (x, x); }
        static Pair loadAligned (const double* p) noexcept { return Pair (p[0], p[1]); }

        double operator[] (int lane) const noexcept { return lanes[lane]; }

        friend Pair operator+ (Pair a, Pair b) noexcept { return Pair (a.lanes[0] + b.lanes[0], a.lanes[1] + b.lanes[1]); }
        friend Pair operator- (Pair a, Pair b) noexcept { return Pair (a.lanes[0] - b.lanes[0], a.lanes[1] - b.lanes[1]); }
        friend Pair operator* (Pair a, Pair b) noexcept { return Pair (a.lanes[0] * b.lanes[0], a.lanes[1] * b.lanes[1]); }
        friend Pair operator/ (Pair a, Pair b) noexcept { return Pair (a.lanes[0] / b.lanes[0], a.lanes[1] / b.lanes[1]); }
        friend Pair operator- (Pair a) noexcept { return Pair (-a.lanes[0], -a.lanes[1]); }

    private:
        alignas (16) double lanes[2];
#endif

    public:
        // A double on either side stands for itself in both lanes.
        friend Pair operator+ (Pair a, double b) noexcept { return a + splat (b); }
        friend Pair operator- (Pair a, double b) noexcept { return a - splat (b); }
        friend Pair operator* (Pair a, double b) noexcept { return a * splat (b); }
        friend Pair operator/ (Pair a, double b) noexcept { return a / splat (b); }
        friend Pair operator+ (double a, Pair b) noexcept { return splat (a) + b; }
        friend Pair operator- (double a, Pair b) noexcept { return splat (a) - b; }
        friend Pair operator* (double a, Pair b) noexcept { return splat (a) * b; }
        friend Pair operator/ (double a, Pair b) noexcept { return splat (a) / b; }

        template <typename T>
        Pair& operator+= (T b) noexcept { return *this = *this + b; }
        template <typename T>
        Pair& operator-= (T b) noexcept { return *this = *this - b; }
        template <typename T>
        Pair& operator*= (T b) noexcept { return *this = *this * b; }
        template <typename T>
        Pair& operator/= (T b) noexcept { return *this = *this / b; }
    };

    static_assert (sizeof (Pair) == 2 * sizeof (double) && std::is_trivially_copyable_v<Pair>,
                   "a Pair is two adjacent doubles in every branch");

    inline Pair splat (double v) noexcept { return Pair::splat (v); }

    /** T is Pair (both lanes, from two adjacent doubles) or double (the first alone). */
    template <typename T>
    inline T load (const double* p) noexcept
    {
        T v;
        std::memcpy (static_cast<void*> (&v), p, sizeof (v));
        return v;
    }

    template <typename T>
    inline void store (double* p, T v) noexcept { std::memcpy (p, &v, sizeof (v)); }

    /** load from storage that is 16-byte aligned for a Pair, which lets the
        compiler take the value straight into an arithmetic operation. */
    template <typename T>
    inline T loadAligned (const double* p) noexcept
    {
        if constexpr (std::is_same_v<T, Pair>)
            return Pair::loadAligned (p);
        else
            return *p;
    }

    /** The value a coefficient takes in the lanes of T. */
    template <typename T>
    inline T broadcast (double v) noexcept
    {
        if constexpr (std::is_same_v<T, Pair>)
            return splat (v);
        else
            return v;
    }
} // namespace DoublePair
