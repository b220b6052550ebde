#pragma once

#include <atomic>
#include <cstdint>

/** Whether an idle engine already stands where a switch to it would put it:
    resetAndInit() and then prepareForPlay() with the values it holds. That
    work is a function of the engine's state and values alone, so done ahead
    it gives the same engine, sample for sample, as long as nothing touched
    the engine in between; the switch then skips it.

    Every call that can change the engine's state or what its preparation
    reads counts as a change, on any thread, after it made the change. Work
    done ahead holds only while the count is where it was when the work
    began. The work runs in two steps (the reset, then the preparation), so
    one block need take only part of it; the steps themselves run on the
    audio thread, or in a preparation while no block runs. */
class EngineReadiness final
{
public:
    enum class Step
    {
        reset,
        prepare,
        none // ready
    };

    void noteChange() noexcept { changes.fetch_add (1, std::memory_order_release); }

    /** The step to take next; a change since the work began starts it again. */
    Step nextStep() noexcept
    {
        if (changes.load (std::memory_order_acquire) != mark)
            stepsDone = 0;
        return stepsDone == 0 ? Step::reset : (stepsDone == 1 ? Step::prepare : Step::none);
    }

    /** Before the step nextStep() named. The count is read before the reset
        reads anything, so a change made during either step is seen later. */
    void beginStep (Step step) noexcept
    {
        if (step == Step::reset)
            mark = changes.load (std::memory_order_acquire);
    }

    void stepDone() noexcept { ++stepsDone; }

    bool isReady() const noexcept { return stepsDone == 2 && changes.load (std::memory_order_acquire) == mark; }

    /** For the switch: whether the work done ahead can stand for its own;
        either way it is used up, since the engine is about to run. */
    bool take() noexcept
    {
        const bool ready = isReady();
        stepsDone = 0;
        return ready;
    }

private:
    std::atomic<uint32_t> changes { 0 };
    uint32_t mark = 0;  // the count when the reset step began
    int stepsDone = 0;  // 0, 1 (reset) or 2 (reset and preparation)
};
