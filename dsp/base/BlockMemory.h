#pragma once

#include <cstddef>
#include <cstdint>

/** The delay memories that blocks' reset() zeroes, as their owner sees them.

    Zeroing a long memory is most of the cost of a reset. An owner that knows a
    memory is already zero (it has not run since the memory was last cleared)
    sets the block's known-clean flag, and the block's reset then skips the
    clear: the result is the same, bit for bit. A block's flag is false until
    an owner sets it, so a block used on its own clears in every reset. */
class MemoryVisitor
{
public:
    virtual ~MemoryVisitor() = default;

    /** One region that the block's reset zeroes, with the block's flag for it
        (a block with two regions passes the same flag twice). */
    virtual void visit (void* data, size_t bytes, bool& knownClean) noexcept = 0;
};

namespace BlockMemory
{
    /** Zeroes the region and adds its size to the count of zeroed bytes. */
    void clear (void* data, size_t bytes) noexcept;

    inline void clearUnlessClean (void* data, size_t bytes, bool knownClean) noexcept
    {
        if (! knownClean && data != nullptr)
            clear (data, bytes);
    }

    /** Bytes zeroed so far by every block on every thread: what tests and
        tools read before and after a piece of work. */
    uint64_t bytesCleared() noexcept;
} // namespace BlockMemory
