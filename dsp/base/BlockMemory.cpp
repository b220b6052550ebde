/*
 * Zeroes regions and keeps a process-wide count of zeroed bytes; relaxed atomics suffice because
 * the count orders no other memory.
 */
#include "dsp/base/BlockMemory.h"
#include <atomic>
#include <cstring>

namespace
{
    std::atomic<uint64_t> clearedBytes { 0 };
}

void BlockMemory::clear (void* data, size_t bytes) noexcept
{
    if (bytes == 0)
        return;
    std::memset (data, 0, bytes);
    clearedBytes.fetch_add (bytes, std::memory_order_relaxed);
}

uint64_t BlockMemory::bytesCleared() noexcept
{
    return clearedBytes.load (std::memory_order_relaxed);
}
