/*
 * Runs a process loop on its own thread while the test's thread changes parameters, switches
 * programs, reads the chunk and restores a saved chunk on the same effect. Afterwards it checks
 * that every processed sample stayed finite and that one more restore reads back byte for byte.
 * The audio thread stops only when hostDone is set, so the main loop must end and the thread must
 * be joined before any check.
 */
#include "tests/aax/AaxModuleHost.h"
#include <atomic>
#include <cmath>
#include <thread>

// A host's audio thread runs blocks through the module while its main thread
// automates parameters, switches programs and saves and restores the chunk.

class AaxModuleConcurrency : public AaxModuleFixture
{
};

TEST_F (AaxModuleConcurrency, HostCallsDuringProcessing)
{
    // Both effects use the same ID. saved only supplies a chunk that differs from the defaults,
    // taken at program 4 with parameter 1 at 0.5, and it is never processed.
    AaxEffectHandle effect (host, 0x6A636161), saved (host, 0x6A636161);
    ASSERT_TRUE (effect.isValid() && saved.isValid());
    ASSERT_EQ (saved.factory().setProgram (saved.get(), 4), SolmiraAax_Ok);
    ASSERT_EQ (saved.factory().setParameter (saved.get(), 1, 0.5f), SolmiraAax_Ok);
    const auto savedChunk = saved.getChunk();

    constexpr int blockSize = 128, numRounds = 100;
    ASSERT_EQ (effect.factory().prepare (effect.get(), 48000.0, blockSize), SolmiraAax_Ok);

    // Atomics because both threads touch them. allFinite is only ever cleared, so one bad sample
    // in any block fails the test.
    std::atomic<bool> hostDone { false };
    std::atomic<bool> allFinite { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        std::vector<float> left (blockSize), right (blockSize);
        float* channels[] = { left.data(), right.data() };
        while (! hostDone.load())
        {
            // Refilled every block because processing is in place: input and output share the
            // channels array, so the last output would otherwise become the next input. It holds a
            // 0.5 impulse every 32 samples, four per 128-sample block.
            for (int i = 0; i < blockSize; ++i)
                left[(size_t) i] = right[(size_t) i] = (i % 32 == 0) ? 0.5f : 0.0f;
            effect.factory().process (effect.get(), channels, channels, blockSize);
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
                    allFinite = false;
            ++blocks;
        }
    });

    // Waits for a finished block so the host calls below overlap running processing.
    while (blocks.load() == 0)
        std::this_thread::yield();

    const auto& f = effect.factory();
    for (int round = 0; round < numRounds; ++round)
    {
        // round % 5 / 4 steps parameter 1 through 0, 0.25, 0.5, 0.75 and 1. The programs set are
        // only 0, 4 and 8, because round is then a multiple of 4.
        f.setParameter (effect.get(), 1, (float) (round % 5) / 4.0f);
        f.setParameter (effect.get(), 3, (float) (round % 10) / 10.0f);
        if (round % 4 == 0)
            f.setProgram (effect.get(), round % 12);
        if (round % 4 == 2)
            f.setChunk (effect.get(), SOLMIRA_AAX_STATE_CHUNK_ID, savedChunk.data(), (uint32_t) savedChunk.size());
        (void) effect.getChunk();
    }
    // The audio loop ends after its current block; join comes before reading allFinite.
    hostDone = true;
    audio.join();

    EXPECT_TRUE (allFinite.load());

    // After the storm, a restore still lands whole.
    ASSERT_EQ (f.setChunk (effect.get(), SOLMIRA_AAX_STATE_CHUNK_ID, savedChunk.data(), (uint32_t) savedChunk.size()), SolmiraAax_Ok);
    // Whole bytes are compared, so the restore must replace the program and every value left by
    // the loop.
    EXPECT_EQ (effect.getChunk(), savedChunk);
}
