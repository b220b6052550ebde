#pragma once

#include "tests/support/EngineTestSupport.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <thread>

/** A host's automation: one thread processes blocks (stereo and, now and
    then, mono) while a second thread moves all six engine parameters through
    setParameter and parameterChanged, on/off fades and StereoOn switches
    included. Under ThreadSanitizer every value the two threads share without
    synchronisation is reported; in any build the output must stay finite.

    With audioThreadToneNotices the audio thread also forwards a Tone notice
    before every third block, as the processor does with the notices it
    collects, for engines whose Tone notice any thread may send. */
namespace ParameterAutomationCheck
{
    template <typename Engine>
    void run (float fs, uint32_t seed, bool audioThreadToneNotices = false)
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz, seed " << seed);
        constexpr int blockSize = 128;
        constexpr int minBlocks = 2000;
        constexpr long minChanges = 12000;
        // Ends the run even if the automation thread is starved of time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        auto engine = std::make_unique<Engine>();
        EngineTestSupport::prepare (*engine, fs, blockSize);

        std::atomic<bool> stop { false };
        std::atomic<long> changes { 0 };
        std::thread automation ([&engine, &stop, &changes, seed] {
            std::mt19937 rng (seed);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            for (int i = 0; ! stop.load(); ++i)
            {
                const int index = i % 6;
                engine->setParameter (index, value (rng));
                engine->parameterChanged (index);
                changes.fetch_add (1);
                if (i % 32 == 0)
                    std::this_thread::yield();
            }
        });

        const auto input = EngineTestSupport::noise (blockSize * 16, seed + 1, 0.5f);
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        bool finite = true;
        int blocks = 0;
        for (; (blocks < minBlocks || changes.load() < minChanges) && std::chrono::steady_clock::now() < deadline; ++blocks)
        {
            const auto from = input.begin() + (blocks % 16) * blockSize;
            std::copy (from, from + blockSize, left.begin());
            std::copy (from, from + blockSize, right.rbegin());
            if (audioThreadToneNotices && blocks % 3 == 1)
                engine->parameterChanged (3);
            if (blocks % 5 == 4)
                engine->processMono (left.data(), blockSize);
            else
                engine->processStereo (left.data(), right.data(), blockSize);
            finite = finite && EngineTestSupport::allFinite (left) && EngineTestSupport::allFinite (right);
        }

        stop.store (true);
        automation.join();
        EXPECT_TRUE (finite);
        EXPECT_GE (changes.load(), minChanges) << "after " << blocks << " blocks";
    }
} // namespace ParameterAutomationCheck
