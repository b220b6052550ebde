#include "ProcessorTestSupport.h"
#include "support/AllocationCounter.h"
#include <atomic>

// Counts the allocations made on the thread that runs a block, so the test can
// show that block processing, including an engine switch prepared at the start
// of a block and the change notices delivered there, allocates nothing.

using namespace ProcessorTestSupport;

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
