#pragma once

#include "dsp/base/BlockMemory.h"
#include "dsp/base/DoublePair.h"
#include <juce_core/juce_core.h>
#include <memory>

/** The two heap memories of a stereo delay block and the position they share.
    Only allocate() touches the heap; the owner calls it while preparing. */
class StereoDelayMemory final
{
public:
    StereoDelayMemory() noexcept = default;

    /** Frees both memories and allocates n cleared entries per channel. A write
        position beyond the new memory restarts at 0, so the next step stays inside. */
    void allocate (int n);

    /** Clears both memories (if allocated and not known clean); the position is kept. */
    void clear() noexcept;

    void visitMemories (MemoryVisitor& visitor) noexcept;

    int size() const noexcept { return length; }
    int position() const noexcept { return writeIndex; }
    double* leftData() noexcept { return left.get(); }
    /** Channel 0 is the left (and mono) memory, 1 the right. */
    double* data (int channel) noexcept { return channel == 0 ? left.get() : right.get(); }
    const double* data (int channel) const noexcept { return channel == 0 ? left.get() : right.get(); }
    double* rightData() noexcept { return right.get(); }
    const double* leftData() const noexcept { return left.get(); }
    const double* rightData() const noexcept { return right.get(); }

    /** The Schroeder allpass update around one memory slot: the slot takes
        in - g v, the internal signal, and the output g (in - g v) + v is returned,
        v being the delayed internal signal read for this step. */
    static double allpassStep (double& slot, double delayed, double in, double g) noexcept
    {
        slot = in - g * delayed;
        return g * slot + delayed;
    }

    /** The same update on two slots at once, one per lane. */
    static DoublePair::Pair allpassStep (double& slotLeft, double& slotRight, DoublePair::Pair delayed,
                                         DoublePair::Pair in, DoublePair::Pair g) noexcept
    {
        const DoublePair::Pair internal = in - g * delayed;
        slotLeft = internal[0];
        slotRight = internal[1];
        return g * internal + delayed;
    }

    void advance() noexcept
    {
        if (++writeIndex >= length)
            writeIndex = 0;
    }

    /** Moves the write position on by n >= 0 steps, after a caller stepped a
        run of samples on the memories itself (a run may be longer than the memory). */
    void advanceBy (int n) noexcept
    {
        jassert (n >= 0);
        writeIndex = (writeIndex + n) % length;
    }

private:
    std::unique_ptr<double[]> left, right;
    int length = 0;
    int writeIndex = 0;
    bool knownClean = false;

    JUCE_DECLARE_NON_COPYABLE (StereoDelayMemory)
};
