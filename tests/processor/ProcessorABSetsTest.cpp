/*
 * Tests the processor's A/B parameter sets: selecting a set, editing after a switch, and copying
 * the live set onto the other. Each test writes setA and setB straight into a program's two stored
 * sets, then calls selectABSet or copyActiveSetOntoOther and checks the live parameters, both
 * stored sets, the per-set preset paths and the three change flags. HostSpy counts what the host
 * hears as a processor listener, PushWatcher checks the processor's state at each parameter
 * notification, and HostCallRecorder's counts cover gestures, locking and suspension during the
 * switch. clearFlags must run just before the action under test, so that the flags afterwards
 * reflect only that action.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/HostCallRecorder.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

namespace
{
    /** The host's side: parameter notifications per index and display updates. */
    struct HostSpy final : public juce::AudioProcessorListener
    {
        // Only the number of notifications per index matters; the value passed along is ignored.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[(size_t) index]; }
        // Any change notification counts as one display update, whatever its details say.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++displayUpdates; }

        // The sum over all indices, compared against PushWatcher's count to show both saw the same
        // notifications.
        int totalChanges() const
        {
            int total = 0;
            for (const int c : changes)
                total += c;
            return total;
        }

        std::array<int, Processor::numHostParameters> changes {};
        int displayUpdates = 0;
    };

    /** Records, for every parameter value that reaches the listeners, what
        the processor's state was at that moment. */
    struct PushWatcher final : public juce::AudioProcessorParameter::Listener
    {
        // Listens to every parameter for as long as it lives; values refers to the caller's array,
        // so that array must outlive the watcher, as the namespace-level setA and setB do.
        PushWatcher (Processor& q, const float (&expected)[Processor::numHostParameters]) : p (q), values (expected)
        {
            for (auto* parameter : p.getParameters())
                parameter->addListener (this);
        }

        ~PushWatcher() override
        {
            for (auto* parameter : p.getParameters())
                parameter->removeListener (this);
        }

        // Once any notification finds a parameter not yet at its expected value, or the engines'
        // sync state not matching preparation, the flag stays false for the rest of the test.
        void parameterValueChanged (int, float) override
        {
            ++pushes;
            for (int i = 0; i < Processor::numHostParameters; ++i)
                wholeSetInEveryTime = wholeSetInEveryTime && p.getParameters()[i]->getValue() == values[i];
            // Before preparation the engines are expected to be unsynced, so the check is for
            // agreement with isPrepared rather than for true.
            syncedEveryTime = syncedEveryTime && p.areEnginesSynced() == p.isPrepared();
        }

        void parameterGestureChanged (int, bool) override {}

        Processor& p;
        const float (&values)[Processor::numHostParameters];
        int pushes = 0;
        bool wholeSetInEveryTime = true;
        bool syncedEveryTime = true;
    };

    // Without this, flags raised while the test sets up the program would pass for flags raised by
    // the switch or copy.
    void clearFlags (Processor& p)
    {
        p.programChanged = false;
        p.parametersChanged = false;
        p.channelChanged = false;
    }

    // Two sets that differ from the defaults and from each other in every value.
    constexpr float setA[Processor::numHostParameters] = { 1.0f, 0.25f, 0.0f, 0.75f, 0.375f, 0.625f, 0.125f };
    // Paired by index, the sets differ everywhere: index 0 is 1.0 in A and 0.0 in B, index 1 is
    // 0.25 against 0.75, and so on.
    constexpr float setB[Processor::numHostParameters] = { 0.0f, 0.75f, 1.0f, 0.25f, 0.125f, 0.875f, 0.375f };

    // Writes the stored set only; the live parameters keep their previous values until a switch
    // pushes the set.
    void fill (Program& program, int set, const float (&values)[Processor::numHostParameters])
    {
        for (int i = 0; i < Processor::numHostParameters; ++i)
            program.setValue (set, i, values[i]);
    }

    void expectParameters (Processor& p, const float (&values)[Processor::numHostParameters], const char* what)
    {
        for (int i = 0; i < Processor::numHostParameters; ++i)
            EXPECT_EQ (p.getParameters()[i]->getValue(), values[i]) << what << ", parameter " << i;
    }

    void expectStoredSet (const Program& program, int set, const float (&values)[Processor::numHostParameters], const char* what)
    {
        for (int i = 0; i < Processor::numHostParameters; ++i)
            EXPECT_EQ (program.getValue (set, i), values[i]) << what << ", set " << set << ", value " << i;
    }
} // namespace

// Out-of-range requests clamp to the nearer set: 5 selects B and -3 selects A.
TEST (ProcessorABSets, SelectingASetPushesItsValuesAndTellsTheHostOnce)
{
    struct Case
    {
        const char* name;
        bool prepared;
        int requested;
        int live;
    };
    const Case cases[] = {
        { "B before preparation", false, 1, 1 },
        { "B while running", true, 1, 1 },
        { "A while running", true, 0, 0 },
        { "out of range above is B", true, 5, 1 },
        { "out of range below is A", false, -3, 0 },
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        if (c.prepared)
            p->prepareToPlay (44100.0, 256);

        p->setCurrentProgram (4);
        auto& program = p->getProgram (4);
        fill (program, 0, setA);
        fill (program, 1, setB);
        // The program starts on the other set, so every request is a real switch.
        program.setActiveChannel (1 - c.live);
        // This path belongs to the set about to be left; after the switch it must stay with that
        // set.
        p->setCurrentPresetPath ("Other/Set.zspr");
        clearFlags (*p);

        const auto& live = c.live == 0 ? setA : setB;
        // The live values before the switch, taken to know which parameters the switch really
        // changes.
        float before[Processor::numHostParameters];
        for (int i = 0; i < Processor::numHostParameters; ++i)
            before[i] = p->getParameters()[i]->getValue();

        HostSpy spy;
        p->addListener (&spy);
        PushWatcher watcher (*p, live);
        {
            HostCallRecorder recorder (*p);
            p->selectABSet (c.requested);

            // The user's edit: each value that changed in an edit gesture of its
            // own, told only once the switch is done and the lock is free.
            int changed = 0;
            for (int i = 0; i < Processor::numHostParameters; ++i)
            {
                // A parameter whose new value equals its old one gets no gesture; for example, if
                // before[i] already equals live[i], begins and ends stay at 0.
                const int expected = live[i] != before[i] ? 1 : 0;
                changed += expected;
                EXPECT_EQ (recorder.begins[(size_t) i], expected) << c.name << ", parameter " << i;
                EXPECT_EQ (recorder.ends[(size_t) i], expected) << c.name << ", parameter " << i;
            }
            // At least five values must move, so the per-parameter checks are not passed with
            // nothing changed.
            EXPECT_GE (changed, 5) << c.name;
            EXPECT_EQ (recorder.outsideGesture, 0) << c.name;
            EXPECT_EQ (recorder.unbalanced, 0) << c.name;
            EXPECT_EQ (recorder.underLock, 0) << c.name;
            EXPECT_EQ (recorder.whileSuspended, 0) << c.name;
            EXPECT_EQ (recorder.flagRaisedAtChange, 1) << c.name;
        }
        p->removeListener (&spy);

        EXPECT_EQ (program.getActiveChannel(), c.live) << c.name;
        expectParameters (*p, live, c.name);
        expectStoredSet (program, 0, setA, c.name);
        expectStoredSet (program, 1, setB, c.name);
        // The newly selected set has its own path, which was never set and so reads as Init.zspr.
        EXPECT_EQ (p->getCurrentPresetPath(), "Init.zspr") << c.name;
        EXPECT_EQ (p->getPresetPath (1 - c.live), "Other/Set.zspr") << c.name;

        // One host notification per changed value (a value the switch leaves
        // as it was is no edit), one display update; the listeners hear of the
        // values once the whole set is in and the engine resynchronised (the
        // recorder checked that the processor does not route them again).
        for (int i = 0; i < Processor::numHostParameters; ++i)
            EXPECT_EQ (spy.changes[(size_t) i], live[i] != before[i] ? 1 : 0) << c.name << ", parameter " << i;
        EXPECT_EQ (spy.displayUpdates, 1) << c.name;
        EXPECT_EQ (watcher.pushes, spy.totalChanges()) << c.name;
        EXPECT_TRUE (watcher.wholeSetInEveryTime) << c.name;
        EXPECT_TRUE (watcher.syncedEveryTime) << c.name;

        // The switch raises the program and parameter flags but not the channel flag, and leaves
        // processing running; the engines end up synced only when the processor was prepared.
        EXPECT_FALSE (p->isSuspended()) << c.name;
        EXPECT_TRUE (p->parametersChanged) << c.name;
        EXPECT_TRUE (p->programChanged) << c.name;
        EXPECT_FALSE (p->channelChanged) << c.name;
        EXPECT_EQ (p->areEnginesSynced(), c.prepared) << c.name;
        EXPECT_EQ (p->getCurrentProgram(), 4) << c.name;
    }
}

// The 2048 samples of warm-up give the old engine a tail, so a switch that kept any of it would
// show in the comparison.
TEST (ProcessorABSets, ASwitchWhileRunningResynchronisesTheNewEngineWithoutACrossfade)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 256);
    auto& program = p->getProgram (0);
    fill (program, 1, setB);
    auto warmUp = noise (2, 2048, 50);
    render (*p, warmUp, 256);

    p->selectABSet (1);

    // The new values' engine at once (its footswitch off), and switched on it
    // runs like a processor prepared with set B from the start.
    expectResynchronisedTo (*p, setB, 48000.0, 256, 51);
}

TEST (ProcessorABSets, ChangesAfterASwitchGoIntoTheLiveSetOnly)
{
    auto p = makeProcessor();
    auto& program = p->getProgram (0);
    fill (program, 1, setB);

    p->selectABSet (1);
    // The edit goes into set 1, the live one, while set 0 keeps 0.5, which it held because fill
    // never wrote it.
    setParameter (*p, Processor::toneIndex, 0.5625f);
    EXPECT_EQ (program.getValue (1, Processor::toneIndex), 0.5625f);
    EXPECT_EQ (program.getValue (0, Processor::toneIndex), 0.5f);

    // Switching back and forth shows each set kept its own value for the tone.
    p->selectABSet (0);
    EXPECT_EQ (p->toneParameter->get(), 0.5f);
    p->selectABSet (1);
    EXPECT_EQ (p->toneParameter->get(), 0.5625f);
}

// Runs with each set live in turn, so the copy is checked in both directions.
TEST (ProcessorABSets, CopyWritesTheOtherSetOnlyAndTellsNoOne)
{
    for (const int live : { 0, 1 })
    {
        auto p = makeProcessor();
        p->prepareToPlay (44100.0, 256);
        auto& program = p->getProgram (0);
        fill (program, 0, setA);
        fill (program, 1, setB);
        program.setActiveChannel (live);
        p->setCurrentPresetPath ("Live.zspr");
        const auto& liveValues = live == 0 ? setA : setB;
        // Sets the live parameters to the live set's values, so the copy must carry exactly those
        // values across.
        for (int i = 0; i < Processor::numHostParameters; ++i)
            setParameter (*p, i, liveValues[i]);
        clearFlags (*p);

        HostSpy spy;
        p->addListener (&spy);
        p->copyActiveSetOntoOther();
        p->removeListener (&spy);

        expectStoredSet (program, 0, liveValues, "copy");
        expectStoredSet (program, 1, liveValues, "copy");
        expectParameters (*p, liveValues, "copy");
        EXPECT_EQ (program.getActiveChannel(), live);
        EXPECT_EQ (spy.totalChanges(), 0);
        EXPECT_EQ (spy.displayUpdates, 0);
        EXPECT_FALSE (p->programChanged || p->parametersChanged || p->channelChanged);
        EXPECT_EQ (p->getPresetPath (live), "Live.zspr");
        // Preset paths are not copied: the other set keeps Init.zspr while the live one keeps
        // Live.zspr.
        EXPECT_EQ (p->getPresetPath (1 - live), "Init.zspr");

        // Copy, then switch: no value changes, but the other set keeps its own preset path.
        p->selectABSet (1 - live);
        expectParameters (*p, liveValues, "switch after copy");
        EXPECT_EQ (p->getCurrentPresetPath(), "Init.zspr");
    }
}

} // namespace SOLMIRA_TEST_UNIT
