/*
 * Allocates, clears and reports the two channel memories; clear and visitMemories share the byte
 * count taken from the length and the known-clean flag.
 */
#include "dsp/delays/StereoDelayMemory.h"
#include <algorithm>

void StereoDelayMemory::allocate (int n)
{
    jassert (n >= 1); // a block needs at least one entry before it processes

    // The old memories are freed first, so old and new are not held at once.
    left.reset();
    right.reset();
    length = n;
    // std::max keeps a negative n from converting to a huge size_t.
    const auto entries = (size_t) std::max (n, 0);
    left.reset (new double[entries]());
    right.reset (new double[entries]());

    if (writeIndex >= length)
        writeIndex = 0;
}

void StereoDelayMemory::clear() noexcept
{
    const size_t bytes = sizeof (double) * (size_t) std::max (length, 0);
    BlockMemory::clearUnlessClean (left.get(), bytes, knownClean);
    BlockMemory::clearUnlessClean (right.get(), bytes, knownClean);
}

void StereoDelayMemory::visitMemories (MemoryVisitor& visitor) noexcept
{
    const size_t bytes = sizeof (double) * (size_t) std::max (length, 0);
    if (left != nullptr)
        visitor.visit (left.get(), bytes, knownClean);
    if (right != nullptr)
        visitor.visit (right.get(), bytes, knownClean);
}
