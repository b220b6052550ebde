#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"
#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

namespace SOLMIRA_TEST_UNIT {

// Counts the allocations (and, in the last test, the locks) made on the thread
// that runs a block, so the tests can show that block processing, including
// an engine switch prepared at the start of a block and the change notices
// delivered there, allocates nothing.

using namespace ProcessorTestSupport;

namespace
{
    /** The locks and allocations work makes on this thread. */
    struct RealtimeCost
    {
        int locks = 0, allocations = 0;
    };

    template <typename Work>
    RealtimeCost costOf (Work&& work)
    {
        LockCounter::locks = 0;
        AllocationCounter::allocations = 0;
        {
            LockCounter::Scope locks;
            AllocationCounter::Scope allocations;
            work();
        }
        return { LockCounter::locks.load(), (int) AllocationCounter::allocations.load() };
    }
} // namespace

TEST (ProcessorRealtime, BlocksAllocateNothingThroughSwitchesNoticesAndRamps)
{
    {
        AllocationCounter::Scope scope;
        int* volatile probe = new int (1);
        delete probe;
    }
    ASSERT_EQ (AllocationCounter::allocations.load(), 1); // the counter sees this thread's allocations

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 512);
    auto block = noise (2, 512, 40);
    process (*p, block);

    for (int step = 0; step < 20; ++step)
    {
        setReverbType (*p, (step * 3) % 5);
        setParameter (*p, Processor::toneIndex, 0.05f * (float) step);
        setParameter (*p, Processor::wetLevelIndex, 0.04f * (float) step);
        setParameter (*p, Processor::dryLevelIndex, 0.03f * (float) step);
        setParameter (*p, Processor::onBypassIndex, step % 6 == 5 ? 0.0f : 1.0f);

        block = noise (2, 512, 41u + (uint32_t) step);
        AllocationCounter::allocations = 0;
        {
            AllocationCounter::Scope scope;
            process (*p, block);
        }
        EXPECT_EQ (AllocationCounter::allocations.load(), 0) << "step " << step;
    }
}

TEST (ProcessorRealtime, BlocksLongerThanPreparedAllocateNothing)
{
    // Hosts may send more than they announced: the block runs in prepared-size
    // pieces on the buffers made at preparation, through a switch, a crossfade
    // that runs two engines, the stereo switch and the on/off ramps, on every
    // layout, without allocating or locking.
    constexpr int prepared = 64;
    constexpr int sizes[] = { 65, 128, 1000, 4096 + 37, 8192 };
    const std::pair<int, int> layouts[] = { { 2, 2 }, { 1, 2 }, { 1, 1 }, { 8, 8 } };

    for (const auto& [ins, outs] : layouts)
    {
        auto p = makeProcessor (ins, outs);
        p->prepareToPlay (48000.0, prepared);
        const int channels = std::max (ins, outs);

        for (int step = 0; step < 20; ++step)
        {
            setReverbType (*p, (step * 3) % 5);
            setParameter (*p, Processor::stereoOnIndex, step % 4 < 2 ? 1.0f : 0.0f);
            setParameter (*p, Processor::onBypassIndex, step % 7 == 6 ? 0.0f : 1.0f);

            const int n = sizes[step % (int) std::size (sizes)];
            auto block = noise (channels, n, 60u + (uint32_t) step);
            juce::MidiBuffer midi;
            const juce::ScopedLock callback (p->getCallbackLock()); // the wrapper's, taken before the block
            const auto cost = costOf ([&] { p->processBlock (block, midi); });
            EXPECT_EQ (cost.allocations, 0) << ins << " in, " << outs << " out, step " << step << ", " << n << " samples";
            EXPECT_EQ (cost.locks, 0) << ins << " in, " << outs << " out, step " << step << ", " << n << " samples";
        }
        EXPECT_EQ (p->getAllocatedBlockSize(), prepared);
    }
}

// What the audio thread does of ours takes no lock and allocates nothing: the
// host's automation of every parameter as it arrives there (VST3 hosts
// deliver it just before the block; the value goes into the parameter, then
// to the processor's listener), with switch values between off and on and
// values out of range, the stereo switch announced by the engines, and the
// blocks after program changes made on another thread (as a host's Program
// parameter does) and after values that arrived while those resynchronised.
TEST (ProcessorRealtime, AutomationAndBlocksTakeNoLock)
{
    {
        const juce::CriticalSection section;
        LockCounter::Scope scope;
        const juce::ScopedLock lock (section);
    }
    ASSERT_EQ (LockCounter::locks.load(), 1); // the counter sees this thread's locks

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 512);
    auto block = noise (2, 512, 70);
    process (*p, block);
    juce::MidiBuffer midi;
    const int before = p->getEngine (0).getStereoAnnouncementCount();

    for (int step = 0; step < 40; ++step)
    {
        if (step % 8 == 7)
            p->setCurrentProgram ((step / 8) % Processor::numPrograms); // not the audio thread's

        const auto automation = costOf ([&] {
            for (int index = 0; index < Processor::numHostParameters; ++index)
            {
                const float value = index == Processor::stereoOnIndex ? (step % 2 == 0 ? 0.75f : 0.25f)
                                  : index == Processor::onBypassIndex ? (step % 5 == 4 ? 0.3f : 2.0f)
                                  : index == Processor::reverbTypeIndex ? (float) (step % 5) * 0.26f
                                                                        : 0.03f * (float) step - 0.1f;
                auto* parameter = p->getParameters()[index];
                parameter->setValue (value);
                p->parameterValueChanged (index, value);
            }
        });
        EXPECT_EQ (automation.locks, 0) << "automation, step " << step;
        EXPECT_EQ (automation.allocations, 0) << "automation, step " << step;

        block = noise (2, 512, 71u + (uint32_t) step);
        const juce::ScopedLock callback (p->getCallbackLock()); // the wrapper's, taken before the block
        const auto blockCost = costOf ([&] { p->processBlock (block, midi); });
        EXPECT_EQ (blockCost.locks, 0) << "block, step " << step;
        EXPECT_EQ (blockCost.allocations, 0) << "block, step " << step;
    }
    EXPECT_GT (p->getEngine (0).getStereoAnnouncementCount(), before + 10); // the announcements were made
}

} // namespace SOLMIRA_TEST_UNIT
