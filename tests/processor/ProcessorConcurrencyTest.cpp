#include "tests/processor/ProcessorTestSupport.h"
#include <chrono>
#include <thread>

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

// Run by CI under ThreadSanitizer: one thread processes blocks as a host's
// audio thread does (with automation of its own before each block, as VST3
// delivers it), while another automates every parameter with rapid
// reverb-type and program changes and a third polls and clears the editor's
// flags. The sanitizer reports any unsynchronised access; the test itself
// checks that the audio stays finite and that the last request wins.
TEST (ProcessorConcurrency, AutomationAndProgramChangesWhileProcessing)
{
    constexpr int blockSize = 128;
    constexpr uint32_t seed = 4711;
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
    {
        processWithAutomation (*p, blockSize, seed, std::chrono::milliseconds (1500), blocks, finite, 21);
        running = false;
    });

    std::thread automation ([&]
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (int step = 0; running.load(); ++step)
        {
            setReverbType (*p, step % 5);
            setParameter (*p, (int) (random() % Processor::numHostParameters), unit (random));
            if (step % 7 == 3)
                p->setCurrentProgram ((int) (random() % Processor::numPrograms));
            if (step % 11 == 5)
                p->getProgram (p->getCurrentProgram()).setValue (1, Processor::toneIndex, unit (random));
            std::this_thread::yield();
        }
    });

    std::thread editor ([&]
    {
        while (running.load())
        {
            if (p->parametersChanged.exchange (false))
            {
                p->programChanged = false;
                p->channelChanged = false;
                (void) p->getStoredProgramValue (Processor::reverbIndex);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    audio.join();
    automation.join();
    editor.join();

    EXPECT_TRUE (finite);
    EXPECT_GT (blocks.load(), 20);

    // Once the dust settles, the last reverb type is the one that runs.
    setParameter (*p, Processor::onBypassIndex, 1.0f);
    setReverbType (*p, 3);
    auto tail = noise (2, 4096 + blockSize, seed);
    render (*p, tail, blockSize);
    EXPECT_EQ (p->getCurrentEngine(), 3);
    EXPECT_FALSE (p->isCrossfading());
}

} // namespace SOLMIRA_TEST_UNIT
