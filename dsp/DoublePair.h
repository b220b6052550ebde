#pragma once

#include <cstring>

/** Two doubles as the lanes of one SSE2 value, for blocks that step a left and
    a right channel (or two independent chains) together. Each lane is plain
    IEEE double arithmetic, so a lane rounds exactly as the scalar code would. */
namespace DoublePair
{
    using Pair = double __attribute__ ((vector_size (16)));

    inline Pair splat (double v) noexcept { return Pair { v, v }; }

    /** T is Pair (both lanes, from two adjacent doubles) or double (the first alone). */
    template <typename T>
    inline T load (const double* p) noexcept
    {
        T v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    template <typename T>
    inline void store (double* p, T v) noexcept { std::memcpy (p, &v, sizeof (v)); }

    /** The value a coefficient takes in the lanes of T. */
    template <typename T>
    inline T broadcast (double v) noexcept
    {
        if constexpr (sizeof (T) == sizeof (Pair))
            return splat (v);
        else
            return v;
    }
} // namespace DoublePair
