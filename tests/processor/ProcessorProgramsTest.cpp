/*
 * Tests program handling on the processor. Out-of-range program changes leave the current program
 * and the change flags untouched, and preset paths give the program names. A program change pushes
 * its active set into the host parameters and notifies the listeners, and later edits to the live
 * parameters write into the active set only. The helpers clear and read the three change flags,
 * fill one set of a program from a table of values, and count host notifications per parameter
 * index.
 */
#include "tests/processor/ProcessorTestSupport.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

namespace
{
    /** Counts the host notifications per parameter index. */
    struct HostSpy final : public juce::AudioProcessorListener
    {
        // Each notification increments the count kept for its parameter index.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[(size_t) index]; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // One counter per host parameter, all starting at zero through the empty braces.
        std::array<int, Processor::numHostParameters> changes {};
    };

    // Resets the three change flags, so a test can see whether a later call sets any of them.
    void clearFlags (Processor& p)
    {
        p.programChanged = false;
        p.parametersChanged = false;
        p.channelChanged = false;
    }

    // True if any of the three change flags is set; used to show that an ignored call left no
    // trace.
    bool anyFlag (const Processor& p)
    {
        return p.programChanged || p.parametersChanged || p.channelChanged;
    }

    // A set that differs from the defaults in every value.
    constexpr float otherSet[Processor::numHostParameters] = { 0.0f, 0.75f, 1.0f, 0.25f, 0.125f, 0.875f, 0.375f };

    // Writes values[i] into parameter i of the given set of the program, for every host parameter.
    void fill (Program& program, int set, const float (&values)[Processor::numHostParameters])
    {
        for (int i = 0; i < Processor::numHostParameters; ++i)
            program.setValue (set, i, values[i]);
    }
} // namespace

TEST (ProcessorPrograms, OutOfRangeProgramChangesAreIgnored)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 256);
    fill (p->getProgram (11), 0, otherSet);
    clearFlags (*p);

    // One index lies above the program range and one below zero; neither may move the current
    // program or set a flag.
    for (const int index : { 12, -1 })
        p->setCurrentProgram (index);

    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_FALSE (anyFlag (*p));
    EXPECT_EQ (p->getParameters()[Processor::reverbTypeIndex]->getValue(), 0.0f);
}

TEST (ProcessorPrograms, PresetPathsNameThePrograms)
{
    auto p = makeProcessor();
    const auto folder = Processor::getUserPresetFolder();
    // The failure message prints the full folder path, so a mismatch shows what was actually
    // returned.
    EXPECT_TRUE (folder.getFullPathName().endsWith ("Zendra/Presets/SolmiraHX2719")) << folder.getFullPathName();

    // Each path maps to its file name without folder or extension, whether it uses forward
    // slashes, backslashes or a full path under the preset folder.
    const std::pair<juce::String, juce::String> table[] = {
        { "Rooms/Small.zspr", "Small" },
        { "Rooms\\Big Hall.zspr", "Big Hall" },
        { folder.getChildFile ("Deep/Er/Plate 2.zspr").getFullPathName(), "Plate 2" },
        { "Init.zspr", "Init" },
    };

    for (const auto& [path, name] : table)
    {
        // The path goes to the current program, 0, alone; program 1 keeps its own path on every
        // pass, and its name follows from that path.
        p->setCurrentPresetPath (path);
        EXPECT_EQ (p->getCurrentPresetPath(), path);
        EXPECT_EQ (p->getPresetPath (0), path);
        EXPECT_EQ (p->getProgramName (p->getCurrentProgram()), name) << path;
        EXPECT_EQ (p->getPresetPath (1), "Init.zspr");
        EXPECT_EQ (p->getProgramName (1), "Init");
    }

    // Program 2 has no path and program 12 lies outside the range, so both answer with an empty
    // string.
    EXPECT_EQ (p->getPresetPath (2), "");
    EXPECT_EQ (p->getProgramName (12), "");
}

TEST (ProcessorPrograms, AProgramChangeBeforePreparationPushesTheLiveSetAndNotifiesTheHost)
{
    auto p = makeProcessor();
    HostSpy spy;
    p->addListener (&spy);
    fill (p->getProgram (3), 0, otherSet);

    // No preparation has happened yet, so the change cannot reach the engines, and they report
    // unsynced until prepareToPlay.
    p->setCurrentProgram (3);

    EXPECT_EQ (p->getCurrentProgram(), 3);
    for (int i = 0; i < Processor::numHostParameters; ++i)
    {
        EXPECT_EQ (p->getParameters()[i]->getValue(), otherSet[i]) << i;
        EXPECT_EQ (p->getStoredProgramValue (i), otherSet[i]) << i;
        // Exactly one host notification per parameter: the change pushed each value once.
        EXPECT_EQ (spy.changes[(size_t) i], 1) << i;
    }
    EXPECT_TRUE (p->programChanged);
    EXPECT_TRUE (p->parametersChanged);
    EXPECT_TRUE (p->channelChanged);
    EXPECT_FALSE (p->areEnginesSynced());

    p->prepareToPlay (44100.0, 256);
    // Preparation syncs the engines and makes current the engine that the new values select.
    EXPECT_TRUE (p->areEnginesSynced());
    EXPECT_EQ (p->getCurrentEngine(), 3);
    p->removeListener (&spy);
}

TEST (ProcessorPrograms, AProgramChangeSwitchesEngineAtOnceBeforeAnyoneHearsOfIt)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 256);
    auto warmUp = noise (2, 2048, 30);
    render (*p, warmUp, 256);

    // The values go in unheard while processing is suspended (a block then is
    // silent); the listeners hear of them once the change is complete.
    struct HeardAfterChange final : public juce::AudioProcessorParameter::Listener
    {
        explicit HeardAfterChange (Processor& q) : p (q) {}
        void parameterValueChanged (int, float) override
        {
            ++heard;
            // complete stays true only if every notification arrives after the change has
            // finished: processing resumed, engines synced, current and pending engine both 3, and
            // no crossfade running.
            complete = complete && ! p.isSuspended() && p.areEnginesSynced() && p.getCurrentEngine() == 3
                       && p.getPendingEngine() == 3 && ! p.isCrossfading();
        }
        void parameterGestureChanged (int, bool) override {}
        Processor& p;
        bool complete = true;
        int heard = 0;
    } afterChange (*p);
    // Only the reverb type parameter is watched, and it is attached after the warm-up, so only
    // this program change is counted.
    p->reverbTypeParameter->addListener (&afterChange);

    fill (p->getProgram (7), 0, otherSet);
    p->setCurrentProgram (7);
    // Detached straight after the change, so the checks that follow count this change alone.
    p->reverbTypeParameter->removeListener (&afterChange);

    EXPECT_EQ (afterChange.heard, 1);
    EXPECT_TRUE (afterChange.complete);

    // The new values' engine at once (its footswitch off), and switched on it
    // runs like a processor prepared with those values from the start.
    expectResynchronisedTo (*p, otherSet, 48000.0, 256, 32);
}

TEST (ProcessorPrograms, TheActiveSetIsLiveAndTheOtherSetsStayPut)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 256);

    auto& program = p->getProgram (5);
    // Only set 1 of program 5 is filled and then made active, so the change must load set 1's
    // values.
    fill (program, 1, otherSet);
    program.setActiveChannel (1);
    p->setCurrentProgram (5);

    for (int i = 0; i < Processor::numHostParameters; ++i)
        EXPECT_EQ (p->getParameters()[i]->getValue(), otherSet[i]) << i;

    // The edit goes into the active set, 1, of the current program, 5; set 0 and both sets of
    // program 0 keep the value 0.5.
    setParameter (*p, Processor::toneIndex, 0.625f);
    EXPECT_EQ (program.getValue (1, Processor::toneIndex), 0.625f);
    EXPECT_EQ (program.getValue (0, Processor::toneIndex), 0.5f);
    EXPECT_EQ (p->getProgram (0).getValue (0, Processor::toneIndex), 0.5f);
    EXPECT_EQ (p->getProgram (0).getValue (1, Processor::toneIndex), 0.5f);

    // A set index from outside is kept to A or B.
    program.setActiveChannel (7);
    // 7 is kept to 1, and below, -2 is kept to 0.
    EXPECT_EQ (program.getActiveChannel(), 1);
    program.setActiveChannel (-2);
    EXPECT_EQ (program.getActiveChannel(), 0);
}

} // namespace SOLMIRA_TEST_UNIT
