#include "tests/processor/ReliabilityTestSupport.h"
#include <atomic>
#include <chrono>
#include <thread>

namespace SOLMIRA_TEST_UNIT {

// Run by CI under ThreadSanitizer. A host automates its Program parameter and
// every other parameter on the audio thread, just before each block, while
// its own thread changes programs and restores the host state. A value that
// arrives while another thread resynchronises the engines must wait for the
// resynchronisation rather than be written into an engine beside it: the
// sanitizer reports any such write, and once the threads stop every engine
// (the idle ones too, which are prepared with what they hold when selected)
// holds the values the parameters hold, and the one running is the one the
// reverb type names.

using namespace ReliabilityTestSupport;

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr auto runTime = std::chrono::milliseconds (1500);
    // A thread the scheduler starves gets more time to reach its minimum; one
    // that makes no progress in all of it still fails.
    constexpr auto longestRunTime = std::chrono::milliseconds (20000);
    constexpr int minimumBlocks = 100, minimumProgramChanges = 20;
    constexpr int blockSize = 256;

    /** Programs that differ in every value, so a program change moves everything. */
    void fillPrograms (Processor& p, std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (int k = 0; k < Processor::numPrograms; ++k)
        {
            p.setCurrentProgram (k);
            for (int index = 0; index < Processor::numHostParameters; ++index)
                setParameter (p, index, index == Processor::onBypassIndex ? 1.0f : unit (random));
        }
    }

    /** One host value of any parameter, sometimes one no setting has. */
    float anyHostValue (std::mt19937& random)
    {
        constexpr float odd[] = { 0.5f, 0.25f, 1.0001f, 2.0f, -1.0f, 1e30f };
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        return random() % 8 == 0 ? odd[random() % std::size (odd)] : unit (random);
    }
} // namespace

TEST (ProgramAutomationConcurrency, ValuesArrivingDuringProgramChangesWaitForTheResynchronisation)
{
    const uint32_t seed = announceSeed (9100u);
    std::mt19937 setup (seed);

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, blockSize);
    fillPrograms (*p, setup);
    juce::MemoryBlock savedState;
    p->getStateInformation (savedState);

    std::atomic<int> blocks { 0 }, programChanges { 0 };
    std::atomic<bool> finite { true }, running { true };

    std::thread audio ([&]
    {
        std::mt19937 random (seed + 1);
        const auto input = noise (2, blockSize, seed);
        juce::AudioBuffer<float> block (2, blockSize);
        const auto start = Clock::now();
        const auto reachedMinimums = [&] { return blocks.load() > minimumBlocks && programChanges.load() > minimumProgramChanges; };

        while (Clock::now() < start + runTime || (! reachedMinimums() && Clock::now() < start + longestRunTime))
        {
            // The host's automation before the block: the Program parameter now and then, and a few others.
            if (random() % 8 == 0)
            {
                p->setCurrentProgram ((int) (random() % Processor::numPrograms));
                ++programChanges;
            }
            for (int k = (int) (random() % 3); k >= 0; --k)
                setParameter (*p, (int) (random() % Processor::numHostParameters), anyHostValue (random));

            block.makeCopyOf (input, true);
            process (*p, block);
            if (firstNonFinite (block, 2, 0, blockSize) >= 0)
                finite = false;
            ++blocks;
        }
        running = false;
    });

    std::thread host ([&]
    {
        std::mt19937 random (seed + 2);
        while (running.load())
        {
            if (random() % 16 == 0)
                p->setStateInformation (savedState.getData(), (int) savedState.getSize());
            else
                p->setCurrentProgram ((int) (random() % Processor::numPrograms));
            ++programChanges;
            std::this_thread::yield();
        }
    });

    audio.join();
    host.join();
    EXPECT_TRUE (finite.load());
    EXPECT_GT (blocks.load(), minimumBlocks);

    // Settled: the last changes applied and any crossfade run out.
    auto tail = noise (2, 16 * blockSize, seed + 3);
    render (*p, tail, blockSize);
    EXPECT_LT (firstNonFinite (tail, 2, 0, tail.getNumSamples()), 0);

    const auto& parameters = p->getParameters();
    const int type = ParameterTable::reverbTypeForValue (parameters[Processor::reverbTypeIndex]->getValue());
    EXPECT_EQ (p->getCurrentEngine(), type);
    EXPECT_FALSE (p->isCrossfading());
    for (int index = 0; index < Processor::numHostParameters; ++index)
    {
        const float held = parameters[index]->getValue();
        EXPECT_EQ (held, ParameterTable::heldValue (index, held)) << "parameter " << index << " holds a value no setting has";
        EXPECT_NEAR (p->getStoredProgramValue (index), held, 1e-5f) << "parameter " << index;
        if (! Processor::feedsEngines (index))
            continue;
        for (int e = 0; e < Processor::numEngines; ++e)
            EXPECT_EQ (p->getEngine (e).getParameter (Processor::engineIndexForHost[(size_t) index]), held)
                << "engine " << e << ", parameter " << index;
    }
}

} // namespace SOLMIRA_TEST_UNIT
