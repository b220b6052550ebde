/*
 * Runs a processor and a ReferenceEngineDriver side by side over the same noise, applying each
 * scenario's changes to both at block boundaries, and requires bit-identical output plus matching
 * current engine and crossfade state at every tested rate and block size. The reference is fed the
 * value read back from the processor's parameter, so both sides see the same number. A second test
 * floods the change queue with three capacities' worth of changes between two blocks. It then
 * checks that every engine still ends up holding the parameters' last values and that the final
 * type request still starts a crossfade.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/processor/ReferenceEngineDriver.h"
#include <vector>

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

// Changes made at one block boundary reach the engines in the order they were
// made, as if each had been applied the moment it was made: the processor's
// output must equal, bit for bit, that of the plain step-by-step reference
// for every scenario, rate and block size.

namespace
{
    struct Change
    {
        // With 37-sample blocks a change at 1024 is applied at boundary 1036 (28 × 37), because
        // 999 is the last boundary before it; changes sharing an atSample go in in table order
        // before the same block.
        int atSample; // applied at the first block boundary at or after this sample
        int index;
        float value;
    };

    struct Scenario
    {
        const char* name;
        // Engine index passed to setReverbType before prepareToPlay.
        int initialType;
        std::vector<Change> changes;
        int length;
    };

    // Lets gtest print a scenario by its name in failure messages.
    void PrintTo (const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

    constexpr int type = Processor::reverbTypeIndex;
    // Normalised reverbType values, a quarter apart across the five choices.
    constexpr float room = 0.0f, hall = 0.25f, plate = 0.5f, spring = 0.75f, shimmer = 1.0f;

    // Paired scenarios make the same changes at one boundary in different orders, so an engine
    // that reorders them would render differently from the reference.
    const Scenario scenarios[] = {
        { "LevelThenType", 0, { { 1024, Processor::wetLevelIndex, 0.9f }, { 1024, type, hall } }, 6144 },
        { "TypeThenLevel", 0, { { 1024, type, plate }, { 1024, Processor::wetLevelIndex, 0.9f } }, 6144 },
        { "ToneAndDryThenType", 1, { { 1024, Processor::toneIndex, 0.2f }, { 1024, Processor::dryLevelIndex, 0.8f }, { 1024, type, spring } }, 6144 },
        { "TypeThenToneAndDry", 1, { { 1024, type, shimmer }, { 1024, Processor::toneIndex, 0.2f }, { 1024, Processor::dryLevelIndex, 0.8f } }, 6144 },
        { "LevelTypeTone", 0, { { 1024, Processor::wetLevelIndex, 0.9f }, { 1024, type, hall }, { 1024, Processor::toneIndex, 0.1f } }, 6144 },
        { "AwayAndBackAtOneBoundary", 2, { { 1024, type, spring }, { 1024, Processor::wetLevelIndex, 0.9f }, { 1024, type, plate } }, 4096 },
        { "ThirdTypeDuringACrossfade", 0, { { 512, type, hall }, { 1536, Processor::dryLevelIndex, 0.3f }, { 1536, type, shimmer } }, 6144 },
        { "CurrentTypeDuringACrossfade", 3, { { 512, type, room }, { 1536, Processor::wetLevelIndex, 0.8f }, { 1536, type, spring } }, 6144 },
        { "SwitchOffEndsDuringACrossfadeThenOn", 0,
          { { 1024, Processor::onBypassIndex, 0.0f }, { 2048, type, hall }, { 5120, Processor::onBypassIndex, 1.0f } }, 9216 },
    };

    struct Setting
    {
        double sampleRate;
        int blockSize;
    };

    // Blocks of 37 do not divide the change points or the lengths, so changes land past their
    // atSample and the last block is short (6144 = 166 × 37 + 2).
    constexpr Setting settings[] = { { 44100.0, 512 }, { 44100.0, 37 }, { 48000.0, 512 }, { 48000.0, 37 } };

    std::string describeDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // Checks only channels 0 and 1 and reports the first mismatch, channel 0 first.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return "channel " + std::to_string (c) + " first differs at sample " + std::to_string (i);
        return "identical";
    }

    void runScenario (const Scenario& scenario, const Setting& setting)
    {
        auto p = makeProcessor();
        setReverbType (*p, scenario.initialType);
        p->prepareToPlay (setting.sampleRate, setting.blockSize);

        // Snapshot of every host parameter after the type is set, so the reference is prepared
        // from exactly the processor's starting state.
        float initial[Processor::numHostParameters];
        for (int i = 0; i < Processor::numHostParameters; ++i)
            initial[i] = p->getParameters()[i]->getValue();
        auto reference = std::make_unique<ReferenceEngineDriver>(); // five engines: too large for the stack
        reference->prepare (setting.sampleRate, setting.blockSize, initial);

        // Seed 1800; output is processed in place, and expected is an identical copy for the
        // reference to overwrite.
        auto output = noise (2, scenario.length, 1800);
        auto expected = output;
        // Index of the first unapplied change; it carries across blocks, so each change is applied
        // once.
        size_t next = 0;

        for (int from = 0; from < scenario.length; from += setting.blockSize)
        {
            for (; next < scenario.changes.size() && scenario.changes[next].atSample <= from; ++next)
            {
                const auto& change = scenario.changes[next];
                setParameter (*p, change.index, change.value);
                // Reading the value back from the parameter passes on any snapping the parameter
                // applies, so the reference is not given change.value unrounded.
                reference->change (change.index, p->getParameters()[change.index]->getValue());
            }

            const int n = std::min (setting.blockSize, scenario.length - from);
            // Wraps output's channel pointers starting at `from`, so process writes its result
            // straight into output.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, from, n);
            process (*p, block);
            reference->process (expected.getWritePointer (0, from), expected.getWritePointer (1, from), n);
        }

        // bitEqual demands exact equality; on failure the message names the first differing
        // sample.
        EXPECT_TRUE (bitEqual (output, 0, expected, 0) && bitEqual (output, 1, expected, 1))
            << describeDifference (output, expected);
        EXPECT_EQ (p->getCurrentEngine(), reference->getCurrentEngine());
        EXPECT_EQ (p->isCrossfading(), reference->isCrossfading());
    }
} // namespace

class ProcessorChangeOrder : public ::testing::TestWithParam<Scenario>
{
};

TEST_P (ProcessorChangeOrder, RendersWhatTheStepByStepReferenceRenders)
{
    // SCOPED_TRACE tags any failure with the rate and block size in use.
    for (const auto& setting : settings)
    {
        SCOPED_TRACE (std::to_string ((int) setting.sampleRate) + " Hz, blocks of " + std::to_string (setting.blockSize));
        runScenario (GetParam(), setting);
    }
}

INSTANTIATE_TEST_SUITE_P (Scenarios, ProcessorChangeOrder, ::testing::ValuesIn (scenarios),
                          [] (const ::testing::TestParamInfo<Scenario>& info) { return std::string (info.param.name); });

TEST (ProcessorChangeQueue, MoreChangesThanTheQueueHoldsResynchroniseToTheLastValues)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 256);

    // Three queues' worth of changes between two blocks, ending on known values.
    constexpr int steps = 3 * (int) Processor::changeQueueCapacity;
    for (int step = 0; step < steps; ++step)
    {
        // Cycles the index over stereoOnIndex up to the last host parameter, skipping the indices
        // below it.
        const int index = Processor::stereoOnIndex + step % (Processor::numHostParameters - Processor::stereoOnIndex);
        // (step × 37) mod 101, divided by 100, stays within 0 to 1; for example step 3 gives 0.11.
        setParameter (*p, index, (float) ((step * 37) % 101) / 100.0f);
        // Every ninth step also requests a type, so type switches are interleaved with value
        // changes in the flood.
        if (step % 9 == 0)
            setReverbType (*p, step % Processor::numEngines);
    }
    // One final value per host index from stereoOnIndex upward.
    const float last[] = { 1.0f, 0.31f, 0.42f, 0.53f, 0.64f };
    for (int index = Processor::stereoOnIndex; index < Processor::numHostParameters; ++index)
        setParameter (*p, index, last[index - Processor::stereoOnIndex]);
    setReverbType (*p, 4);

    auto block = noise (2, 256, 50);
    process (*p, block);

    // After a single block the last type request is pending and already fading in, even though the
    // queue overflowed several times.
    EXPECT_EQ (p->getPendingEngine(), 4);
    EXPECT_TRUE (p->isCrossfading());
    // Every engine, idle ones included, must hold each host parameter's final value, looked up
    // through engineIndexForHost.
    for (int e = 0; e < Processor::numEngines; ++e)
        for (int index = Processor::stereoOnIndex; index < Processor::numHostParameters; ++index)
            EXPECT_EQ (p->getEngine (e).getParameter (Processor::engineIndexForHost[index]), p->getParameters()[index]->getValue())
                << "engine " << e << " host index " << index;

    // 4096 more samples in blocks of 256 let the fade finish, so engine 4 becomes current.
    auto rest = noise (2, 4096, 51);
    render (*p, rest, 256);
    EXPECT_EQ (p->getCurrentEngine(), 4);
    EXPECT_FALSE (p->isCrossfading());
}

} // namespace SOLMIRA_TEST_UNIT
