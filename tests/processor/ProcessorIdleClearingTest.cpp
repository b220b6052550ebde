#include "tests/processor/ProcessorTestSupport.h"
#include "dsp/base/BlockMemory.h"
#include <algorithm>
#include <vector>

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

// Idle engines have their memories zeroed a slice per block, so the block that
// switches to one skips the long clears. The sound must not change: every
// switch renders exactly what a processor whose resets always clear in full
// renders. And the work must stay bounded: once the idle engines are clean,
// no block of a switch zeroes more than the slice budget.

namespace
{
    /** A switch to `type` at the first block boundary at or after `atSample`. */
    struct Switch
    {
        int atSample;
        int type;
    };

    struct Scenario
    {
        const char* name;
        double sampleRate;
        int blockSize;
        int inputs;
        int initialType;
        std::vector<int> types;    // switched to in order, `gaps` apart (cycled)
        std::vector<double> gaps; // in lengths of the crossfade, one block at least
        bool reachesDirty = true; // false where one block's budget clears any engine
    };

    void PrintTo (const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

    // Every ordered pair of engines once (0 1 0 2 0 3 0 4 1 2 ...), the first
    // switch on the first block after preparation.
    const std::vector<int> everyPair { 1, 0, 2, 0, 3, 0, 4, 1, 2, 1, 3, 1, 4, 2, 3, 2, 4, 3, 4, 0 };
    const std::vector<int> intoEach { 1, 3, 2, 3, 4, 0, 2, 4 };

    // Long gaps let the fade end and the idle engines come clean; the short
    // ones switch again at the next block, or during the fade; two short ones
    // return to the engine dropped a block before, long before its slices
    // can have finished; 1.1 returns to the engine just faded out.
    const std::vector<double> mixed { 10.0, 0.0005, 0.0005, 10.0, 1.1, 10.0, 0.02, 5.0 };
    const std::vector<double> fewer { 10.0, 0.0005, 0.0005, 10.0, 1.1, 0.3 };

    const Scenario scenarios[] = {
        { "EveryPair44k1Blocks37", 44100.0, 37, 2, 0, everyPair, mixed },
        { "EveryPair48kBlocks128", 48000.0, 128, 2, 0, everyPair, mixed },
        { "EveryPair48kBlocks64Mono", 48000.0, 64, 1, 0, everyPair, mixed },
        // At 512-sample blocks and these rates one block's budget clears a
        // whole engine, so no switch can find one dirty.
        { "IntoEach44k1Blocks512", 44100.0, 512, 2, 0, intoEach, fewer, false },
        { "IntoEach48kBlocks37", 48000.0, 37, 2, 0, intoEach, fewer },
        { "IntoEach48kBlocks512", 48000.0, 512, 2, 0, intoEach, fewer, false },
        { "IntoEach192kBlocks64", 192000.0, 64, 2, 0, intoEach, fewer },
        { "IntoEach192kBlocks37", 192000.0, 37, 2, 0, intoEach, fewer },
        { "IntoEach192kBlocks512", 192000.0, 512, 2, 0, intoEach, fewer },
    };

    std::vector<Switch> switchesOf (const Scenario& s, int rampLength, int& length)
    {
        std::vector<Switch> switches;
        int at = 0; // the first switch comes with the first block
        for (size_t i = 0; i < s.types.size(); ++i)
        {
            switches.push_back ({ at, s.types[i] });
            at += std::max (s.blockSize, (int) (s.gaps[i % s.gaps.size()] * rampLength)); // a block at least
        }
        length = at + 2 * rampLength;
        return switches;
    }

    struct Render
    {
        juce::AudioBuffer<float> output;
        int cleanSwitches = 0; // switches to an engine whose memories were known clean
        int dirtySwitches = 0;
    };

    Render render (const Scenario& s, bool spread)
    {
        auto p = makeProcessor (s.inputs, 2);
        p->setSpreadMemoryClearing (spread);
        setReverbType (*p, s.initialType);
        p->prepareToPlay (s.sampleRate, s.blockSize);

        int length = 0;
        const auto switches = switchesOf (s, p->getRampLength(), length);

        Render r;
        r.output = noise (2, length, 77);
        if (s.inputs == 1)
            r.output.clear (1, 0, length);

        size_t next = 0;
        for (int from = 0; from < length; from += s.blockSize)
        {
            for (; next < switches.size() && switches[next].atSample <= from; ++next)
            {
                const int type = switches[next].type;
                if (type != p->getCurrentEngine() && type != p->getPendingEngine())
                    ++(p->getEngine (type).areMemoriesClean() ? r.cleanSwitches : r.dirtySwitches);
                setReverbType (*p, type);
            }

            const int n = std::min (s.blockSize, length - from);
            juce::AudioBuffer<float> block (r.output.getArrayOfWritePointers(), 2, from, n);
            process (*p, block);
        }
        return r;
    }

    class IdleClearingSound : public ::testing::TestWithParam<Scenario> {};
} // namespace

TEST_P (IdleClearingSound, SwitchesRenderAsWithFullClears)
{
    const Scenario& s = GetParam();
    const Render spread = render (s, true);
    const Render reference = render (s, false);

    EXPECT_TRUE (bitEqual (spread.output, 0, reference.output, 0));
    EXPECT_TRUE (bitEqual (spread.output, 1, reference.output, 1));

    // The table must reach both paths: switches to engines the slices had
    // finished, and rapid ones to engines still dirty or part-cleared.
    EXPECT_GT (spread.cleanSwitches, 0);
    if (s.reachesDirty)
    {
        EXPECT_GT (spread.dirtySwitches, 0);
    }
    EXPECT_EQ (reference.cleanSwitches, 0);
}

INSTANTIATE_TEST_SUITE_P (Scenarios, IdleClearingSound, ::testing::ValuesIn (scenarios),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
namespace
{
    struct SwitchCost
    {
        uint64_t switchBlock = 0; // bytes zeroed by the block that selects the engine
        uint64_t worstBlock = 0;  // and by the worst block until the fade has ended
        uint64_t engineBytes = 0; // the incoming engine's memories
    };

    /** Bytes every engine's memories hold: what a slice pass over it zeroes. */
    uint64_t memoryBytes (ReverbEngineBase& engine)
    {
        struct Sum final : MemoryVisitor
        {
            void visit (void*, size_t bytes, bool&) noexcept override { total += bytes; }
            uint64_t total = 0;
        } sum;
        engine.visitMemories (sum);
        return sum.total;
    }

    uint64_t processCounted (Processor& p, juce::AudioBuffer<float>& block)
    {
        const uint64_t before = BlockMemory::bytesCleared();
        process (p, block);
        return BlockMemory::bytesCleared() - before;
    }

    /** Switches from the engine before `type` (engine order, wrapping) to `type`
        once every idle engine is clean, and counts what each block zeroes. */
    SwitchCost measureSwitch (int type, double sampleRate, int blockSize, bool spread)
    {
        auto p = makeProcessor();
        p->setSpreadMemoryClearing (spread);
        const int from = (type + Processor::numEngines - 1) % Processor::numEngines;
        setReverbType (*p, from);
        p->prepareToPlay (sampleRate, blockSize);
        auto input = noise (2, blockSize, 5);
        juce::AudioBuffer<float> block (2, blockSize);

        // Give the incoming engine a tail of its own first, so it is dirty.
        for (const int t : { type, from })
        {
            setReverbType (*p, t);
            for (int i = 0; i < 400 && (i < 20 || p->isCrossfading()); ++i)
            {
                block.makeCopyOf (input, true);
                process (*p, block);
            }
        }

        auto idleEnginesClean = [&p] {
            for (int i = 0; i < Processor::numEngines; ++i)
                if (i != p->getCurrentEngine() && ! p->getEngine (i).areMemoriesClean())
                    return false;
            return true;
        };
        for (int i = 0; spread && i < 10000 && ! idleEnginesClean(); ++i)
        {
            block.makeCopyOf (input, true);
            process (*p, block);
        }
        EXPECT_EQ (idleEnginesClean(), spread);

        SwitchCost cost;
        cost.engineBytes = memoryBytes (p->getEngine (type));
        setReverbType (*p, type);
        block.makeCopyOf (input, true);
        cost.switchBlock = processCounted (*p, block);
        cost.worstBlock = cost.switchBlock;
        EXPECT_TRUE (p->isCrossfading());
        while (p->isCrossfading())
        {
            block.makeCopyOf (input, true);
            cost.worstBlock = std::max (cost.worstBlock, processCounted (*p, block));
        }
        return cost;
    }
} // namespace

TEST (IdleClearingWork, NoBlockOfASwitchZeroesMoreThanTheSliceBudget)
{
    struct Setting
    {
        double sampleRate;
        int blockSize;
    };

    for (const Setting setting : { Setting { 192000.0, 64 }, Setting { 48000.0, 128 }, Setting { 44100.0, 37 } })
    {
        const uint64_t budget = Processor::idleClearBytesPerSample * (uint64_t) setting.blockSize;
        for (int type = 0; type < Processor::numEngines; ++type)
        {
            SCOPED_TRACE (testing::Message() << setting.sampleRate << " Hz, blocks of " << setting.blockSize
                                             << ", into engine " << type);
            const SwitchCost spread = measureSwitch (type, setting.sampleRate, setting.blockSize, true);
            EXPECT_LE (spread.switchBlock, budget);
            EXPECT_LE (spread.worstBlock, budget);

            // The count sees a reset's clears: with every reset clearing in
            // full, the switch block zeroes all of the incoming engine.
            const SwitchCost full = measureSwitch (type, setting.sampleRate, setting.blockSize, false);
            EXPECT_GE (full.switchBlock, full.engineBytes);
            EXPECT_GT (full.switchBlock, budget);
        }
    }
}

} // namespace SOLMIRA_TEST_UNIT
