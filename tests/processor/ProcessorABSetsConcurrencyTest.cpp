#include "tests/processor/ProcessorTestSupport.h"
#include <chrono>
#include <thread>

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

// Run by CI under ThreadSanitizer: the editor's A/B switch and copy on one
// thread, host program changes and state restores on another, while the audio
// thread processes blocks with automation of its own. The sanitizer reports
// any unsynchronised access; the test checks that the audio stays finite and
// that, once the threads are done, a switch leaves parameters and stored set agreeing.
TEST (ProcessorABSetsConcurrency, SwitchAndCopyWhileProcessingAndRestoring)
{
    constexpr int blockSize = 128;
    constexpr uint32_t seed = 2719;
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, blockSize);

    juce::MemoryBlock state;
    p->getStateInformation (state);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
    {
        processWithAutomation (*p, blockSize, seed, std::chrono::milliseconds (1200), blocks, finite, 21);
        running = false;
    });

    std::thread editor ([&]
    {
        for (int step = 0; running.load(); ++step)
        {
            p->selectABSet (step % 2);
            if (step % 3 == 1)
                p->copyActiveSetOntoOther();
            p->parametersChanged.exchange (false);
            p->programChanged.exchange (false);
            (void) p->getCurrentPresetPath();
            std::this_thread::yield();
        }
    });

    std::thread host ([&]
    {
        std::mt19937 random (seed + 2);
        for (int step = 0; running.load(); ++step)
        {
            if (step % 4 == 0)
                p->setStateInformation (state.getData(), (int) state.getSize());
            else
                p->setCurrentProgram ((int) (random() % Processor::numPrograms));
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    audio.join();
    editor.join();
    host.join();

    EXPECT_TRUE (finite);
    EXPECT_GT (blocks.load(), 20);

    // Stored values from automation are not snapped to the parameters' steps:
    // a parameter of a processor of its own shows what each must read back as.
    auto reference = makeProcessor();
    for (const int set : { 1, 0 })
    {
        p->selectABSet (set);
        const auto& program = p->getProgram (p->getCurrentProgram());
        EXPECT_EQ (program.getActiveChannel(), set);
        for (int i = 0; i < Processor::numHostParameters; ++i)
        {
            reference->getParameters()[i]->setValue (program.getValue (set, i));
            EXPECT_EQ (p->getParameters()[i]->getValue(), reference->getParameters()[i]->getValue())
                << "set " << set << ", parameter " << i;
        }
        EXPECT_TRUE (p->areEnginesSynced());
    }
}

} // namespace SOLMIRA_TEST_UNIT
