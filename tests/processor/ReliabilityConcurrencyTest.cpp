#include "tests/processor/ReliabilityTestSupport.h"
#include "editor/PresetLocations.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestFolders.h"
#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace SOLMIRA_TEST_UNIT {

// Run by CI under ThreadSanitizer. One thread processes blocks as a host's
// audio thread does (with automation of its own before each block, as VST3
// delivers it, and block sizes that vary and sometimes exceed the prepared
// size) while others do everything else a host and a user do at once:
//   - an automation thread sets every parameter, the reverb type and the effect switch;
//   - a host thread changes programs and saves and restores the host state
//     and the program chunk;
//   - the message thread switches and copies the A/B sets through the
//     processor's own calls, opens and closes the generic editor, polls and
//     clears the change flags and dispatches messages.
// The sanitizer reports any data race or lock-order problem; the test checks
// that the audio stays finite, that the audio thread allocates nothing (a
// longer block included), and that once the other threads stop the processor
// settles into a consistent state.
//
// The editor is the plug-in's own: it registers no processor or parameter
// listener, so it is built and deleted while the other threads notify, with no
// exclusion. It costs far more to build than a parameter change, so it opens
// or closes only as often as leaves the message thread its A/B switches.


using namespace ReliabilityTestSupport;

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr auto runTime = std::chrono::milliseconds (2000);
    // A thread the scheduler starves (two loaded cores under ThreadSanitizer)
    // gets more time to reach its minimum below; one that makes no progress
    // in all of it still fails.
    constexpr auto longestRunTime = std::chrono::milliseconds (20000);
    constexpr int minimumBlocks = 50, minimumHostOperations = 20, minimumSetSwitches = 20;
    constexpr int preparedBlockSize = 256;

    /** The editor's A/B switch, made of the processor's own calls. */
    void switchSet (Processor& p, int set)
    {
        const juce::ScopedLock resync (p.getResyncLock());
        auto& program = p.getProgram (p.getCurrentProgram());
        program.setActiveChannel (set);
        (void) p.getPresetPath (set); // the preset menu shows the set's file

        p.suspendProcessing (true);
        p.setEnginesSynced (false);
        for (int i = 0; i < Processor::numHostParameters; ++i)
            p.setParameterValue (i, program.getValue (set, i));
        if (p.isPrepared())
            p.syncEngines (false);
        p.suspendProcessing (false);

        p.parametersChanged = true;
        p.programChanged = true;
        p.updateHostDisplay();
    }

    /** The editor's A/B copy: the live set onto the other one. */
    void copySet (Processor& p)
    {
        auto& program = p.getProgram (p.getCurrentProgram());
        const int from = program.getActiveChannel();
        for (int i = 0; i < Processor::numHostParameters; ++i)
            program.setValue (1 - from, i, program.getValue (from, i));
    }

    bool blockIsFinite (const juce::AudioBuffer<float>& block, int n)
    {
        return firstNonFinite (block, 2, 0, n) < 0;
    }
} // namespace

TEST (ReliabilityConcurrency, ProcessingWhileEverythingElseHappensAtOnce)
{
    const uint32_t seed = announceSeed (8600u);

    // The editors opened below read and write their files here, not in the real home.
    const auto root = TestFolders::createUnique ("solmira-reliability-test");
    const PresetLocations::ScopedRoots roots (root.getChildFile ("Documents"), root.getChildFile ("opt"));
    const juce::ScopeGuard removeRoot { [root] { root.deleteRecursively(); } };

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, preparedBlockSize);

    juce::MemoryBlock savedState, savedChunk;
    p->getStateInformation (savedState);
    p->getCurrentProgramStateInformation (savedChunk);

    // The editor is open as the other threads start, and opens and closes again
    // while they run. Building it takes far longer than anything else here
    // (seconds under the sanitizers), so it changes only after four times that
    // long; a first editor built and deleted beforehand keeps one-time costs out.
    std::unique_ptr<juce::AudioProcessorEditor> (p->createEditorIfNeeded()).reset();
    const auto buildStart = Clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    int editorsOpened = 1;
    const auto editorChangeInterval = std::max (Clock::duration (std::chrono::milliseconds (20)),
                                                4 * (Clock::now() - buildStart));

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, hostOperations { 0 }, automations { 0 }, setSwitches { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        juce::AudioBuffer<float> block (2, 4 * preparedBlockSize);
        const auto input = noise (2, 4 * preparedBlockSize, seed);
        const auto start = Clock::now();
        const auto reachedMinimums = [&]
        {
            return blocks.load() > minimumBlocks && hostOperations.load() > minimumHostOperations
                && setSwitches.load() > minimumSetSwitches;
        };

        while (Clock::now() < start + runTime || (! reachedMinimums() && Clock::now() < start + longestRunTime))
        {
            automateOne (*p, random, true); // VST3: automation arrives on the audio thread

            // Mostly the prepared size, sometimes shorter, longer or empty.
            const auto r = random() % 16;
            const int n = r == 0 ? 0 : r == 1 ? 1 + (int) (random() % (uint32_t) (4 * preparedBlockSize)) : preparedBlockSize;
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, 0, n);
            for (int c = 0; c < 2; ++c)
                view.copyFrom (c, 0, input, c, 0, n);

            const int before = AllocationCounter::allocations.load();
            AllocationCounter::counting = true;
            process (*p, view);
            AllocationCounter::counting = false;
            EXPECT_EQ (AllocationCounter::allocations.load(), before) << "block " << blocks.load() << " of " << n << " samples";

            if (! blockIsFinite (view, n))
                finite = false;
            ++blocks;
        }
        running = false;
    });

    std::thread automation ([&]
    {
        std::mt19937 random (seed + 1);
        while (running.load())
        {
            automateOne (*p, random, true);
            ++automations;
            std::this_thread::yield();
        }
    });

    std::thread host ([&]
    {
        std::mt19937 random (seed + 2);
        for (int step = 0; running.load(); ++step)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            switch (step % 4)
            {
                case 0: p->setCurrentProgram ((int) (random() % Processor::numPrograms)); break;
                case 1: p->getStateInformation (savedState); break;
                case 2: p->setStateInformation (savedState.getData(), (int) savedState.getSize()); break;
                default:
                    p->getCurrentProgramStateInformation (savedChunk);
                    p->setCurrentProgramStateInformation (savedChunk.getData(), (int) savedChunk.getSize());
                    break;
            }
            ++hostOperations;
        }
    });

    // The message thread: A/B actions, the editor and the flags.
    {
        std::mt19937 random (seed + 3);
        auto nextEditorChange = Clock::now() + editorChangeInterval;
        while (running.load())
        {
            if (Clock::now() >= nextEditorChange)
            {
                if (editor != nullptr && random() % 3 == 0)
                {
                    editor.reset();
                }
                else if (editor == nullptr)
                {
                    editor.reset (p->createEditorIfNeeded());
                    ++editorsOpened;
                }
                nextEditorChange = Clock::now() + editorChangeInterval;
            }

            switchSet (*p, (int) (random() % 2));
            ++setSwitches;
            if (random() % 4 == 0)
                copySet (*p);

            if (p->parametersChanged.exchange (false))
            {
                p->programChanged = false;
                p->channelChanged = false;
                (void) p->getCurrentPresetPath();
                (void) p->getProgramName (p->getCurrentProgram());
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        editor.reset();
    }

    audio.join();
    automation.join();
    host.join();

    std::cout << "[  counts  ] " << blocks.load() << " blocks, " << automations.load() << " automations, "
              << hostOperations.load() << " host calls, " << setSwitches.load() << " A/B switches, "
              << editorsOpened << " editors" << std::endl;
    EXPECT_TRUE (finite.load());
    EXPECT_GT (blocks.load(), minimumBlocks);
    EXPECT_GT (hostOperations.load(), minimumHostOperations);
    EXPECT_GT (setSwitches.load(), minimumSetSwitches);
    EXPECT_GT (editorsOpened, 0);

    // Once the threads stop, a program change leaves everything consistent: the
    // parameters mirror the live set, the engine of the selected type runs
    // alone, and it holds the parameters' values.
    // (A stored value is what the parameter holds once it has snapped it to its range.)
    p->setCurrentProgram (3);
    const auto& program = p->getProgram (3);
    const auto reference = makeProcessor();
    for (int i = 0; i < Processor::numHostParameters; ++i)
    {
        auto* snapped = reference->getParameters()[i];
        snapped->setValue (program.getValue (program.getActiveChannel(), i));
        EXPECT_EQ (p->getParameters()[i]->getValue(), snapped->getValue()) << "parameter " << i;
    }

    setParameter (*p, Processor::onBypassIndex, 1.0f);
    auto tail = noise (2, 4096 + preparedBlockSize, seed);
    render (*p, tail, preparedBlockSize);
    EXPECT_LT (firstNonFinite (tail, 2, 0, tail.getNumSamples()), 0);
    EXPECT_FALSE (p->isCrossfading());
    const int type = p->reverbTypeParameter->getIndex();
    EXPECT_EQ (p->getCurrentEngine(), type);
    for (int index = Processor::stereoOnIndex; index < Processor::numHostParameters; ++index)
        EXPECT_EQ (p->getEngine (type).getParameter (Processor::engineIndexForHost[index]), p->getParameters()[index]->getValue())
            << "host parameter " << index;
}

} // namespace SOLMIRA_TEST_UNIT
