#pragma once

#include <atomic>

/** A coefficient set written by one thread (a parameter change) and read per
    sample by the audio thread, handed over whole through three slots: the
    writer fills its own slot and swaps it into the middle; the reader swaps
    the middle out only when it holds something newer. Neither side waits and
    neither ever sees half of a set. One writer and one reader at a time. */
template <typename Set>
class PublishedSet final
{
public:
    PublishedSet() noexcept = default;

    void publish (const Set& set) noexcept
    {
        slots[back] = set;
        back = middle.exchange (back | freshFlag, std::memory_order_acq_rel) & indexMask;
    }

    /** The newest published set; only the reading thread may call this. */
    const Set& read() const noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshFlag) != 0)
            front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return slots[front];
    }

private:
    static constexpr int freshFlag = 4;
    static constexpr int indexMask = 3;

    Set slots[3] {};
    mutable int front = 0;
    int back = 1;
    mutable std::atomic<int> middle { 2 };

    PublishedSet (const PublishedSet&) = delete;
    PublishedSet& operator= (const PublishedSet&) = delete;
};
