/*
 * Owns the zeroed left and right arrays of a stereo delay memory: allocate replaces both at a new
 * length, and clear zeroes whichever exist.
 */
#include "StereoDelayMemory.h"
#include <algorithm>

void StereoDelayMemory::allocate (int n)
{
    jassert (n >= 1); // a block needs at least one entry before it processes

    left.reset();
    right.reset();
    length = n;
    const auto entries = (size_t) std::max (n, 0);
    left.reset (new double[entries]());
    right.reset (new double[entries]());

    // Keeps the position when it still fits.
    if (writeIndex >= length)
        writeIndex = 0;
}

void StereoDelayMemory::clear() noexcept
{
    if (left != nullptr)
        std::fill (left.get(), left.get() + length, 0.0);
    if (right != nullptr)
        std::fill (right.get(), right.get() + length, 0.0);
}
