#include "tests/processor/ProcessorTestSupport.h"
#include <vector>

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

// Idle blocks reset and prepare the idle engines ahead of a switch, and the
// switch skips that work for an engine nothing has touched since. The sound
// must not change: whatever reached an idle engine in between (a value, a new
// rate, a program change), and however far its work had got, every switch
// renders what a processor that resets and prepares in the switch block
// renders. A switch that trusted stale work would start from old values.

namespace
{
    struct Event
    {
        enum Kind
        {
            selectType, // a: the reverb type
            setValue,   // a: host parameter index, value
            prepare,    // rate, at the scenario's block size
            program     // a: the program
        };

        int block; // applied before this block is processed
        Kind kind;
        int a = 0;
        float value = 0.0f;
        double rate = 0.0;
    };

    Event selectAt (int block, int type) { return { block, Event::selectType, type }; }
    Event valueAt (int block, int index, float value) { return { block, Event::setValue, index, value }; }
    Event prepareAt (int block, double rate) { return { block, Event::prepare, 0, 0.0f, rate }; }
    Event programAt (int block, int index) { return { block, Event::program, index }; }

    struct Scenario
    {
        const char* name;
        double sampleRate;
        int blockSize;
        int inputs;
        std::vector<Event> events; // in block order
        int blocks;
    };

    void PrintTo (const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

    using P = Processor;

    // 192 kHz, 64-sample blocks: a crossfade lasts 128 blocks, and an engine
    // that has just faded out needs some 40 more to be zeroed and prepared.
    const Scenario scenarios[] = {
        { "ValuesChangedWhileIdle192k", 192000.0, 64, 2,
          {
              selectAt (0, 1),                      // straight after preparation
              valueAt (300, P::toneIndex, 0.1f),    // every idle engine prepared with the old tone...
              selectAt (300, 2),                    // ...and selected in the same block
              valueAt (600, P::wetLevelIndex, 0.9f),
              selectAt (601, 3),                    // one block of new work: half done
              valueAt (900, P::reverbIndex, 0.95f),
              valueAt (905, P::dryLevelIndex, 0.2f),
              selectAt (1000, 4),                   // prepared again, with the new values
              valueAt (1300, P::stereoOnIndex, 1.0f),
              selectAt (1303, 0),
              valueAt (1600, P::toneIndex, 0.7f),
              selectAt (1650, 2),
          },
          1900 },
        { "RateChanges", 192000.0, 64, 2,
          {
              selectAt (0, 3),
              prepareAt (200, 48000.0),   // mid-fade: ends it, every engine prepared again
              selectAt (200, 4),          // straight after it
              prepareAt (300, 96000.0),
              selectAt (340, 0),          // after idle blocks at the new rate
              prepareAt (600, 44100.0),
              valueAt (601, P::toneIndex, 0.3f),
              selectAt (602, 1),
              selectAt (900, 2),
          },
          1100 },
        { "SwitchesBeforeTheWorkIsDone", 192000.0, 64, 2,
          {
              selectAt (0, 2),
              selectAt (130, 0),          // back to the engine just faded out: dirty
              selectAt (131, 2),          // and away again, a block later
              selectAt (290, 3),
              selectAt (420, 2),          // the engine faded out two blocks before
              selectAt (700, 4),
              valueAt (828, P::toneIndex, 0.9f),
              selectAt (829, 1),          // reset done, preparation not
          },
          1000 },
        { "ProgramsAndFootswitch48kMono", 48000.0, 37, 1,
          {
              selectAt (0, 4),
              programAt (200, 5),         // the current engine alone is resynchronised
              selectAt (201, 0),
              valueAt (500, P::onBypassIndex, 0.0f),
              selectAt (700, 3),          // while fully off: no fade, no engine runs
              valueAt (800, P::reverbIndex, 0.4f),
              valueAt (900, P::onBypassIndex, 1.0f),
              selectAt (1100, 1),
              valueAt (1250, P::toneIndex, 0.6f),
              selectAt (1250, 4),
              programAt (1400, 2),
              selectAt (1400, 3),
          },
          1700 },
    };

    struct Render
    {
        juce::AudioBuffer<float> output;
        int readySwitches = 0; // switches to an engine whose work was done ahead
        int otherSwitches = 0; // switches that had to do it themselves
    };

    Render render (const Scenario& s, bool ahead)
    {
        auto p = makeProcessor (s.inputs, 2);
        p->setSpreadMemoryClearing (ahead);
        p->prepareToPlay (s.sampleRate, s.blockSize);

        Render r;
        r.output = noise (2, s.blocks * s.blockSize, 91);
        if (s.inputs == 1)
            r.output.clear (1, 0, r.output.getNumSamples());

        size_t next = 0;
        for (int b = 0; b < s.blocks; ++b)
        {
            bool valueQueued = false; // it reaches the engines in the block, before the switch
            for (; next < s.events.size() && s.events[next].block <= b; ++next)
            {
                const Event& e = s.events[next];
                switch (e.kind)
                {
                    case Event::selectType:
                        if (e.a != p->getCurrentEngine() && e.a != p->getPendingEngine())
                            ++(p->getEngine (e.a).isPreparedAhead() && ! valueQueued ? r.readySwitches : r.otherSwitches);
                        setReverbType (*p, e.a);
                        break;
                    case Event::setValue:
                        setParameter (*p, e.a, e.value);
                        valueQueued = true;
                        break;
                    case Event::prepare: p->prepareToPlay (e.rate, s.blockSize); break;
                    case Event::program: p->setCurrentProgram (e.a); break;
                }
            }

            juce::AudioBuffer<float> block (r.output.getArrayOfWritePointers(), 2, b * s.blockSize, s.blockSize);
            process (*p, block);
        }
        return r;
    }

    class PreparedAheadSound : public ::testing::TestWithParam<Scenario> {};
} // namespace

TEST_P (PreparedAheadSound, SwitchesRenderAsWhenPreparedInTheSwitchBlock)
{
    const Scenario& s = GetParam();
    const Render ahead = render (s, true);
    const Render reference = render (s, false);

    EXPECT_TRUE (bitEqual (ahead.output, 0, reference.output, 0));
    EXPECT_TRUE (bitEqual (ahead.output, 1, reference.output, 1));

    // Both paths are reached: switches that skip the work, and switches
    // whose engine was stale or not yet done.
    EXPECT_GT (ahead.readySwitches, 0);
    EXPECT_GT (ahead.otherSwitches, 0);
    EXPECT_EQ (reference.readySwitches, 0);
}

INSTANTIATE_TEST_SUITE_P (Scenarios, PreparedAheadSound, ::testing::ValuesIn (scenarios),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (PreparedAhead, IdleEnginesAreReadyAfterPreparationAndAgainSoonAfterAChange)
{
    // 192 kHz, 64-sample blocks: the case the work is spread for.
    auto p = makeProcessor();
    p->prepareToPlay (192000.0, 64);
    auto idleReady = [&p] {
        int ready = 0;
        for (int i = 0; i < Processor::numEngines; ++i)
            if (i != p->getCurrentEngine() && p->getEngine (i).isPreparedAhead())
                ++ready;
        return ready;
    };
    EXPECT_EQ (idleReady(), Processor::numEngines - 1);
    EXPECT_FALSE (p->getEngine (p->getCurrentEngine()).isPreparedAhead());

    // A value reaches every engine, so none is ready; two steps per engine,
    // one a block, make them ready again.
    setParameter (*p, Processor::toneIndex, 0.25f);
    auto input = noise (2, 64, 3);
    juce::AudioBuffer<float> block (2, 64);
    block.makeCopyOf (input, true);
    process (*p, block);
    EXPECT_EQ (idleReady(), 0);
    for (int i = 1; i < 2 * (Processor::numEngines - 1); ++i)
    {
        block.makeCopyOf (input, true);
        process (*p, block);
    }
    EXPECT_EQ (idleReady(), Processor::numEngines - 1);

    // Off: nothing is done ahead.
    p->setSpreadMemoryClearing (false);
    p->prepareToPlay (192000.0, 64);
    for (int i = 0; i < 20; ++i)
    {
        block.makeCopyOf (input, true);
        process (*p, block);
    }
    EXPECT_EQ (idleReady(), 0);
}

} // namespace SOLMIRA_TEST_UNIT
