#include "tests/processor/ProcessorTestSupport.h"
#include "processor/ParameterChangeQueue.h"
#include <thread>
#include <vector>

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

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

} // namespace SOLMIRA_TEST_UNIT
