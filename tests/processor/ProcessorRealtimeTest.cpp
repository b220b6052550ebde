#include "ProcessorTestSupport.h"
#include <atomic>
#include <cstdlib>
#include <new>

// Counts the allocations made on the thread that runs a block, so the test can
// show that block processing, including an engine switch prepared at the start
// of a block and the change notices delivered there, allocates nothing.

namespace
{
    thread_local bool counting = false;
    std::atomic<int> allocations { 0 };

    struct CountAllocations
    {
        CountAllocations() { counting = true; }
        ~CountAllocations() { counting = false; }
    };
} // namespace

// GCC pairs these with the library's operator new and warns about the free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new (std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

using namespace ProcessorTestSupport;

TEST (ProcessorRealtime, BlocksAllocateNothingThroughSwitchesNoticesAndRamps)
{
    {
        CountAllocations scope;
        int* volatile probe = new int (1);
        delete probe;
    }
    ASSERT_EQ (allocations.load(), 1); // the counter sees this thread's allocations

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
        allocations = 0;
        {
            CountAllocations scope;
            process (*p, block);
        }
        EXPECT_EQ (allocations.load(), 0) << "step " << step;
    }
}
