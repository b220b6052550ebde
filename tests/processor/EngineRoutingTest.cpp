#include "processor/EngineRouting.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <memory>
#include <random>

namespace SOLMIRA_TEST_UNIT {

// The routing on its own, fed by a table of values instead of a processor's
// parameters, so a test can change a value without the change being routed.

namespace
{
    using Host = SolmiraHX2719AudioProcessor;

    struct ValueTable final : EngineValueSource
    {
        std::array<float, Host::numHostParameters> values { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
        int type = 0;

        float hostValue (int index) const override { return values[(size_t) index]; }
        int reverbTypeIndexValue() const override { return type; }
    };

    struct RoutingFixture
    {
        ValueTable table;
        std::unique_ptr<EngineRouting> routing = std::make_unique<EngineRouting> (table);
        juce::AudioBuffer<float> block, input;
        std::mt19937 generator { 7 };

        /** One block of noise (or silence) through the routing, stereo. */
        bool run (int n, bool silent = false)
        {
            block.setSize (2, n, false, false, true);
            std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, silent ? 0.0f : dist (generator));
            input.makeCopyOf (block);
            return routing->processBlock (block.getWritePointer (0), block.getWritePointer (1), n, true);
        }

        void change (int index, float value)
        {
            table.values[(size_t) index] = value;
            routing->hostParameterChanged (index);
        }

        void selectType (int type)
        {
            table.type = type;
            routing->hostParameterChanged (Host::reverbTypeIndex);
        }

        void expectEnginesHold (int engineIndex, float value, std::initializer_list<int> engines = { 0, 1, 2, 3, 4 })
        {
            for (const int e : engines)
                EXPECT_EQ (routing->getEngine (e).getParameter (engineIndex), value) << "engine " << e;
        }
    };

    constexpr int toneSlot = 3; // the tone's engine parameter
} // namespace

TEST (EngineRouting, AQueuedChangeReachesTheEnginesAtTheNextBlockWithTheValueItWasQueuedWith)
{
    RoutingFixture f;
    f.routing->prepare (48000.0, 256);

    f.change (Host::toneIndex, 0.25f);
    f.expectEnginesHold (toneSlot, 0.5f); // nothing reaches an engine between blocks

    f.table.values[Host::toneIndex] = 0.75f; // moved again, but not routed
    f.run (256);
    f.expectEnginesHold (toneSlot, 0.25f);

    f.routing->hostParameterChanged (Host::toneIndex);
    f.run (256);
    f.expectEnginesHold (toneSlot, 0.75f);
}

TEST (EngineRouting, ChangesQueuedBeforeAResynchronisationAreDropped)
{
    RoutingFixture f;
    f.routing->prepare (48000.0, 256);

    f.change (Host::toneIndex, 0.25f);
    f.selectType (2);
    f.table.values[Host::toneIndex] = 0.75f;
    f.routing->syncEngines (false);

    // The resynchronisation made engine 2 current with the values it read,
    // which the others hold too, to be prepared with when selected; the older
    // queued tone and switch are not applied after it.
    f.run (256);
    EXPECT_EQ (f.routing->getCurrentEngine(), 2);
    EXPECT_FALSE (f.routing->isCrossfading());
    f.expectEnginesHold (toneSlot, 0.75f);
}

TEST (EngineRouting, BeforePreparationChangesGoStraightIntoEveryEngineAndSwitchNothing)
{
    RoutingFixture f;
    f.change (Host::toneIndex, 0.125f);
    f.expectEnginesHold (toneSlot, 0.125f);
    f.selectType (3);
    EXPECT_EQ (f.routing->getPendingEngine(), 0);
    EXPECT_FALSE (f.routing->isCrossfading());
}

// A change that arrives (on the audio thread, say) while another thread
// resynchronises the engines is never written into an engine beside it: it
// waits. Made before the resynchronisation reads the values, it is part of
// it; made after, the next block applies it, a switch included.
TEST (EngineRouting, ChangesDuringAResynchronisationWaitForIt)
{
    RoutingFixture f;
    f.routing->prepare (48000.0, 256);
    f.routing->setEnginesSynced (false); // as a program change does before its pushes

    f.change (Host::toneIndex, 0.125f);
    f.expectEnginesHold (toneSlot, 0.5f);
    f.routing->syncEngines (false);
    f.expectEnginesHold (toneSlot, 0.125f);

    f.change (Host::toneIndex, 0.25f);
    f.selectType (3);
    f.expectEnginesHold (toneSlot, 0.125f);
    EXPECT_EQ (f.routing->getPendingEngine(), 0);

    f.run (256);
    f.expectEnginesHold (toneSlot, 0.25f);
    EXPECT_EQ (f.routing->getPendingEngine(), 3);
    EXPECT_TRUE (f.routing->isCrossfading());
}

TEST (EngineRouting, ASwitchCrossfadesForExactlyTheRampLengthThenTheIncomingEngineIsCurrent)
{
    struct Case
    {
        double rate;
        int rampLength;
    };

    for (const auto& c : { Case { 22050.0, 1024 }, Case { 44100.0, 2048 }, Case { 96000.0, 4096 }, Case { 192000.0, 8192 } })
    {
        SCOPED_TRACE (c.rate);
        RoutingFixture f;
        f.routing->prepare (c.rate, 256);
        ASSERT_EQ (f.routing->getRampLength(), c.rampLength);

        f.selectType (3);
        EXPECT_EQ (f.routing->getPendingEngine(), 0); // queued, not yet applied
        const int blocks = c.rampLength / 256;
        for (int b = 0; b < blocks - 1; ++b)
            ASSERT_TRUE (f.run (256));
        EXPECT_TRUE (f.routing->isCrossfading());
        EXPECT_EQ (f.routing->getCurrentEngine(), 0);
        EXPECT_EQ (f.routing->getPendingEngine(), 3);

        f.run (256);
        EXPECT_FALSE (f.routing->isCrossfading());
        EXPECT_EQ (f.routing->getCurrentEngine(), 3);
    }
}

TEST (EngineRouting, ReselectingTheCurrentEngineMidFadeCancelsTheFadeAndFullyOffEndsItAtOnce)
{
    RoutingFixture f;
    f.routing->prepare (48000.0, 256);
    f.selectType (1);
    f.run (256);
    ASSERT_TRUE (f.routing->isCrossfading());

    f.selectType (0);
    f.run (256);
    EXPECT_FALSE (f.routing->isCrossfading());
    EXPECT_EQ (f.routing->getCurrentEngine(), 0);
    EXPECT_EQ (f.routing->getPendingEngine(), 0);

    // Fully off, a switch takes effect without a fade and the block is left as it came.
    f.table.values[Host::onBypassIndex] = 0.0f;
    f.routing->syncEngines (false);
    f.selectType (4);
    EXPECT_FALSE (f.run (256));
    EXPECT_FALSE (f.routing->isCrossfading());
    EXPECT_EQ (f.routing->getCurrentEngine(), 4);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (f.block.getReadPointer (c), f.input.getReadPointer (c), 256 * sizeof (float)), 0) << c;
}

TEST (EngineRouting, AnEngineLeftByASwitchIsClearedAndPreparedAheadByLaterBlocks)
{
    // 192 kHz, 64-sample blocks: a slice budget far below an engine's memories.
    for (const bool spread : { true, false })
    {
        SCOPED_TRACE (spread ? "spread" : "not spread");
        RoutingFixture f;
        f.routing->setSpreadMemoryClearing (spread);
        f.routing->prepare (192000.0, 64);
        for (int b = 0; b < 4; ++b)
            f.run (64);
        f.selectType (1);

        // While engine 0 fades out it runs, so nothing is done ahead for it.
        for (int b = 0; b < 8192 / 64; ++b)
        {
            f.run (64);
            ASSERT_FALSE (f.routing->getEngine (0).isPreparedAhead()) << "block " << b;
        }
        ASSERT_EQ (f.routing->getCurrentEngine(), 1);

        // Idle from now on: its memories are zeroed in slices over several
        // blocks, then it is reset and prepared, so a switch back skips that work.
        constexpr int most = 500;
        int blocks = 0;
        for (; blocks < most && ! f.routing->getEngine (0).isPreparedAhead(); ++blocks)
        {
            f.run (64, true);
        }
        if (spread)
        {
            EXPECT_GT (blocks, 1);
            EXPECT_LT (blocks, most);
            EXPECT_TRUE (f.routing->getEngine (0).areMemoriesClean());
        }
        else
        {
            EXPECT_EQ (blocks, most); // every reset clears in full instead, when it comes
        }
    }
}

} // namespace SOLMIRA_TEST_UNIT
