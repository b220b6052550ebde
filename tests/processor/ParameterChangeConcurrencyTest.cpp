#include "tests/processor/ReliabilityTestSupport.h"
#include "processor/ParameterChangeQueue.h"
#include <thread>
#include <vector>

namespace SOLMIRA_TEST_UNIT {

using namespace ReliabilityTestSupport;

// Run by CI under ThreadSanitizer: changes from two threads at once, into the
// queue alone and into a processing processor.

TEST (ParameterChangeConcurrency, TwoWritersLoseNothingAndKeepEachWritersOrder)
{
    constexpr int perWriter = 20000;
    ParameterChangeQueue<64> queue; // small, so the writers often find it full
    std::atomic<int> refused[2] {};
    std::atomic<bool> writing { true };

    auto writer = [&] (int id)
    {
        for (int k = 0; k < perWriter; ++k)
            if (! queue.push ([&] (ParameterChange& c) { c.index = id; c.value = (float) k; }))
                ++refused[id];
    };

    std::vector<int> received[2];
    std::thread reader ([&]
    {
        ParameterChange change;
        for (;;)
        {
            const bool last = ! writing.load();
            while (queue.pop (change))
                received[change.index].push_back ((int) change.value);
            if (last)
                break;
            std::this_thread::yield();
        }
    });

    std::thread a (writer, 0), b (writer, 1);
    a.join();
    b.join();
    writing = false;
    reader.join();

    for (int id = 0; id < 2; ++id)
    {
        EXPECT_EQ ((int) received[id].size() + refused[id].load(), perWriter) << "writer " << id;
        EXPECT_TRUE (std::is_sorted (received[id].begin(), received[id].end())) << "writer " << id;
        EXPECT_EQ (std::adjacent_find (received[id].begin(), received[id].end()), received[id].end()) << "writer " << id;
    }
}

TEST (ParameterChangeConcurrency, ChangesFromTwoThreadsWhileProcessingEndWithTheLastValues)
{
    constexpr int blockSize = 128;
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, blockSize);

    std::atomic<bool> running { true };
    std::atomic<bool> finite { true };
    std::thread audio ([&]
    {
        auto input = noise (2, blockSize, 31);
        juce::AudioBuffer<float> block (2, blockSize);
        while (running.load())
        {
            block.makeCopyOf (input, true);
            process (*p, block);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (block.getSample (c, i)))
                        finite = false;
        }
    });

    // Both threads change the tone (so the last value is contested) and the
    // reverb type, and each has parameters of its own.
    auto changer = [&] (uint32_t seed, std::vector<int> own)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (int step = 0; step < 3000; ++step)
        {
            setParameter (*p, Processor::toneIndex, unit (random));
            for (const int index : own)
                setParameter (*p, index, unit (random));
            if (step % 50 == 0)
                setReverbType (*p, (int) (random() % Processor::numEngines));
        }
    };

    // Each thread owns its list: an initializer_list's array would end with this statement.
    std::thread first (changer, 7u, std::vector<int> { Processor::reverbIndex, Processor::wetLevelIndex });
    std::thread second (changer, 8u, std::vector<int> { Processor::dryLevelIndex, Processor::stereoOnIndex });
    first.join();
    second.join();
    running = false;
    audio.join();
    EXPECT_TRUE (finite);

    // Past the last crossfade, the last type runs and every engine holds the last values.
    auto tail = noise (2, 4096, 32);
    render (*p, tail, blockSize);
    const int type = p->reverbTypeParameter->getIndex();
    EXPECT_EQ (p->getCurrentEngine(), type);
    EXPECT_FALSE (p->isCrossfading());
    for (int e = 0; e < Processor::numEngines; ++e)
        for (int index = Processor::stereoOnIndex; index < Processor::numHostParameters; ++index)
            EXPECT_EQ (p->getEngine (e).getParameter (Processor::engineIndexForHost[index]), p->getParameters()[index]->getValue())
                << "engine " << e << " host index " << index;
}

TEST (ParameterChangeConcurrency, BlocksGoOnWhileOtherThreadsChangeValuesWithoutAPause)
{
    // Three threads change values as fast as they can, so the queue refills as
    // quickly as a block empties it. Each block still ends (it takes at most a
    // queue's worth); once the changes stop, the engines hold the last values,
    // also those that found the queue full.
    constexpr int blockSize = 128, blocksWanted = 100;
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, blockSize);

    std::atomic<bool> changing { true }, finite { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        auto input = noise (2, blockSize, 41);
        juce::AudioBuffer<float> block (2, blockSize);
        while (changing.load() && blocks.load() < blocksWanted)
        {
            block.makeCopyOf (input, true);
            process (*p, block);
            if (firstNonFinite (block, 2, 0, blockSize) >= 0)
                finite = false;
            ++blocks;
        }
    });

    // One of them switches the reverb type, the costliest change to apply.
    auto changer = [&] (uint32_t seed, int index)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        while (changing.load())
            setParameter (*p, index, unit (random));
    };
    std::thread changers[] { std::thread (changer, 1u, Processor::toneIndex), std::thread (changer, 2u, Processor::reverbIndex),
                             std::thread (changer, 3u, Processor::reverbTypeIndex) };

    // Only a block that never ends makes this wait the whole minute.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (blocks.load() < blocksWanted && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    const int blocksWhileChanging = blocks.load();
    changing = false;
    for (auto& t : changers)
        t.join();
    audio.join();

    EXPECT_EQ (blocksWhileChanging, blocksWanted);
    EXPECT_TRUE (finite);

    auto tail = noise (2, 4096, 42);
    render (*p, tail, blockSize);
    EXPECT_EQ (p->getCurrentEngine(), p->reverbTypeParameter->getIndex());
    EXPECT_FALSE (p->isCrossfading());
    for (int e = 0; e < Processor::numEngines; ++e)
        for (const int index : { Processor::toneIndex, Processor::reverbIndex })
            EXPECT_EQ (p->getEngine (e).getParameter (Processor::engineIndexForHost[index]), p->getParameters()[index]->getValue())
                << "engine " << e << " host index " << index;
}

} // namespace SOLMIRA_TEST_UNIT
