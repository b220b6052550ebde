#pragma once

#include "engines/SamplePair.h"

/** Moving one lane's value (a double for one channel, a SamplePair for two)
    in and out of per-channel buffers, so a core written once as a template
    serves the mono block and the two channels of a stereo block. */
namespace SampleLaneIO
{
    template <typename V, typename T>
    inline V load (const T* left, const T* right, int i) noexcept;

    template <>
    inline double load<double, float> (const float* left, const float*, int i) noexcept { return left[i]; }

    template <>
    inline SamplePair load<SamplePair, float> (const float* left, const float* right, int i) noexcept
    {
        return { left[i], right[i] };
    }

    template <>
    inline double load<double, double> (const double* left, const double*, int i) noexcept { return left[i]; }

    template <>
    inline SamplePair load<SamplePair, double> (const double* left, const double* right, int i) noexcept
    {
        return { left[i], right[i] };
    }

    /** Narrows to the buffers' type; a single lane leaves the right buffer alone. */
    template <typename T>
    inline void store (double v, T* left, T*, int i) noexcept { left[i] = (T) v; }

    template <typename T>
    inline void store (SamplePair v, T* left, T* right, int i) noexcept
    {
        left[i] = (T) v.left;
        right[i] = (T) v.right;
    }

    /** A lane's value in a row of two adjacent doubles (left, right); a single
        lane uses the left one. */
    template <typename V>
    inline V loadRow (const double* row) noexcept;

    template <>
    inline double loadRow<double> (const double* row) noexcept { return row[0]; }

    template <>
    inline SamplePair loadRow<SamplePair> (const double* row) noexcept { return { row[0], row[1] }; }

    inline void storeRow (double v, double* row) noexcept { row[0] = v; }

    inline void storeRow (SamplePair v, double* row) noexcept
    {
        row[0] = v.left;
        row[1] = v.right;
    }
} // namespace SampleLaneIO
