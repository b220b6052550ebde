#pragma once

#include "dsp/base/BlockMemory.h"
#include "dsp/base/DspBase.h"
#include <atomic>

/** Whether all of an engine's memories are known to be zero, and the zeroing
    of them in slices while the engine is idle, so that the reset before it
    runs again (an engine switch, on the audio thread) skips the long clears.

    Known clean holds from a full reset, or from the last slice of a pass,
    until the engine next processes; only then are the blocks' flags set, so
    a reset in the middle of a pass clears fully. Used by one thread at a
    time: the audio thread, or a preparation while no block runs. */
class EngineMemories final
{
public:
    /** After a reset of the whole engine: every memory is zero. */
    void markClean (DspBase& engine) noexcept;

    /** Before the engine processes: its memories are about to change, and a
        pass that had started must start again. */
    void beforeProcessing (DspBase& engine) noexcept
    {
        if (clean || clearedUpTo != 0)
            markDirty (engine);
    }

    /** After the memories were reallocated: a pass starts again with them. */
    void restartPass() noexcept { clearedUpTo = 0; }

    /** Zeroes up to maxBytes more of the memories, in the order the engine
        visits them, and marks them clean after the last; the bytes zeroed. */
    size_t clearSlice (DspBase& engine, size_t maxBytes) noexcept;

    bool isClean() const noexcept { return clean; }

    /** Off: nothing is marked clean any more, so every reset clears fully. */
    void setTracking (DspBase& engine, bool on) noexcept;

private:
    void markDirty (DspBase& engine) noexcept;
    void setFlags (DspBase& engine, bool knownClean) noexcept;

    bool clean = false;
    size_t clearedUpTo = 0; // bytes of the current pass, counted over the regions in visiting order
    std::atomic<bool> tracking { true };
};
