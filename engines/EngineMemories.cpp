/*
 * Tracks whether an engine's memory regions are known to be zero and zeroes them a slice at a
 * time. Both visitors walk engine.visitMemories: FlagSetter sets each region's flag, and
 * SliceClearer treats the regions as one byte range laid end to end. clearSlice resumes from
 * clearedUpTo, and once a pass reaches the end, markClean flags every region clean. markDirty and
 * markClean both restart the pass at zero. With tracking off, clearSlice does nothing and the
 * regions are marked dirty.
 */
#include "engines/EngineMemories.h"
#include <algorithm>
#include <cstdint>

namespace
{
    struct FlagSetter final : MemoryVisitor
    {
        explicit FlagSetter (bool value) noexcept : knownClean (value) {}
        void visit (void*, size_t, bool& flag) noexcept override { flag = knownClean; }
        bool knownClean;
    };

    /** Zeroes [from, from + budget) of the regions laid end to end. */
    struct SliceClearer final : MemoryVisitor
    {
        SliceClearer (size_t start, size_t budget) noexcept
            : from (start), to (budget > SIZE_MAX - start ? SIZE_MAX : start + budget) {}

        void visit (void* data, size_t bytes, bool&) noexcept override
        {
            const size_t begin = offset, end = offset + bytes;
            offset = end;
            // Only the overlap with [from, to) is cleared; for example, a region at offset 1000 of
            // 500 bytes with from 1200 and to 1400 has its bytes 200 to 400 zeroed.
            const size_t a = std::max (begin, from), b = std::min (end, to);
            if (a < b)
            {
                BlockMemory::clear (static_cast<char*> (data) + (a - begin), b - a);
                cleared += b - a;
            }
        }

        size_t from, to;
        size_t offset = 0;  // after the regions visited so far
        size_t cleared = 0;
    };
} // namespace

void EngineMemories::markClean (DspBase& engine) noexcept
{
    clearedUpTo = 0;
    if (! tracking.load (std::memory_order_relaxed))
        return;
    setFlags (engine, true);
    clean = true;
}

void EngineMemories::setTracking (DspBase& engine, bool on) noexcept
{
    tracking.store (on, std::memory_order_relaxed);
    if (! on)
        markDirty (engine);
}

void EngineMemories::markDirty (DspBase& engine) noexcept
{
    clearedUpTo = 0;
    // Flags are rewritten only on the change from clean to dirty, so an already dirty engine costs
    // no visit.
    if (clean)
        setFlags (engine, false);
    clean = false;
}

void EngineMemories::setFlags (DspBase& engine, bool knownClean) noexcept
{
    FlagSetter setter (knownClean);
    engine.visitMemories (setter);
}

size_t EngineMemories::clearSlice (DspBase& engine, size_t maxBytes) noexcept
{
    if (clean || maxBytes == 0 || ! tracking.load (std::memory_order_relaxed))
        return 0;

    SliceClearer clearer (clearedUpTo, maxBytes);
    engine.visitMemories (clearer);
    // After the visit, clearer.offset is the total size of all regions, so reaching it ends the
    // pass.
    clearedUpTo += clearer.cleared;

    // The pass is complete once it reaches the end of the regions.
    if (clearedUpTo >= clearer.offset)
        markClean (engine);
    return clearer.cleared;
}
