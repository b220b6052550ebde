#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/** One parameter change on its way to the audio thread: the host index, the
    value it had when the change was queued, and the resynchronisation it
    belongs to (a change queued before a resynchronisation is already part of it). */
struct ParameterChange
{
    int index = 0;
    float value = 0.0f;
    uint32_t generation = 0;
};

/** A bounded queue of parameter changes written by any number of threads and
    read by the audio thread alone; it never allocates or locks. A writer
    claims a slot with one compare-and-swap, fills it and publishes it; the
    reader takes published slots in claim order and stops at the first slot
    whose writer has not finished, so it never waits and never reorders.
    A full queue refuses the change; the caller then falls back to a
    resynchronisation, so no change is lost. */
template <size_t Capacity>
class ParameterChangeQueue final
{
    static_assert (Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two, for the index mask");

public:
    ParameterChangeQueue() noexcept
    {
        for (size_t i = 0; i < Capacity; ++i)
            slots[i].sequence.store (i, std::memory_order_relaxed);
    }

    /** Claims a slot and lets fill (ParameterChange&) write it; false when full.
        fill runs after the claim, so a value it reads is at least as new as the
        value of every change claimed before (the last change claimed carries
        the last value, even when two threads change one parameter at once). */
    template <typename Fill>
    bool push (Fill&& fill) noexcept
    {
        size_t position = writePosition.load (std::memory_order_relaxed);
        for (;;)
        {
            Slot& slot = slots[position & mask];
            const size_t sequence = slot.sequence.load (std::memory_order_acquire);
            const auto lag = (std::ptrdiff_t) sequence - (std::ptrdiff_t) position;

            if (lag == 0)
            {
                if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
                {
                    fill (slot.change);
                    slot.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                return false; // the reader has not yet freed this slot: full
            }
            else
            {
                position = writePosition.load (std::memory_order_relaxed);
            }
        }
    }

    /** The oldest published change, if any (the audio thread only). */
    bool pop (ParameterChange& change) noexcept
    {
        if (isEmpty())
            return false;

        Slot& slot = slots[readPosition & mask];
        change = slot.change;
        slot.sequence.store (readPosition + Capacity, std::memory_order_release);
        ++readPosition;
        return true;
    }

    /** True when pop would find nothing (the audio thread only). */
    bool isEmpty() const noexcept
    {
        return slots[readPosition & mask].sequence.load (std::memory_order_acquire) != readPosition + 1;
    }

    static constexpr size_t capacity() noexcept { return Capacity; }

private:
    static constexpr size_t mask = Capacity - 1;

    struct Slot
    {
        std::atomic<size_t> sequence { 0 };
        ParameterChange change;
    };

    std::array<Slot, Capacity> slots;
    alignas (64) std::atomic<size_t> writePosition { 0 };
    alignas (64) size_t readPosition = 0;
};
