#pragma once

/** ModDelayingAllpassFilterS::findReadPoints four steps per vector, for
    processors that run AVX (CpuFeatures::useAvx()): the same single-precision
    position, truncation and fraction in every lane, so the read points are
    the ones the scalar loop finds. Declared only: the definition is built
    with the AVX flag. */
namespace ReadPointKernelsAvx
{
    /** The read points of n steps at write positions w to w + n - 1 (no wrap
        inside) of a memory of `size` entries pulled by up to `depth`, for
        controls mods[0..n-1]; returns the last step's read position. */
    float readPointsStretch (const float* mods, int n, int w, int size, int depth,
                             int* index, int* nextIndex, double* frac, double* rest) noexcept;
} // namespace ReadPointKernelsAvx
