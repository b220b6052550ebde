#include "engines/SpringReverb.h"
#include "support/EngineTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace EngineTestSupport;

// Run under ThreadSanitizer in CI: the parameter thread automates Reverb
// (loop feedbacks), Tone (shelf gain and coefficient requests) and StereoOn
// while the audio thread processes, in stereo and mono, on both core families.
// The audio thread also asks for the tone coefficients between blocks, as the
// processor does with the change notices it forwards.
TEST (SpringReverbConcurrency, AutomatingReverbToneAndStereoOnWhileProcessing)
{
    constexpr int blockSize = 256;
    constexpr int blocks = 120;

    for (float fs : { 44100.0f, 48000.0f })
    {
        auto engine = std::make_unique<SpringReverb>();
        prepare (*engine, fs, blockSize);

        std::atomic<bool> done { false };
        std::atomic<bool> finite { true };
        std::thread audio ([&] {
            auto left = noise (blockSize, 11u, 0.5f);
            auto right = noise (blockSize, 12u, 0.5f);
            for (int b = 0; b < blocks; ++b)
            {
                if (b % 3 == 1)
                    engine->parameterChanged (3);
                if (b % 4 == 3)
                    engine->processMono (left.data(), blockSize);
                else
                    engine->processStereo (left.data(), right.data(), blockSize);
                if (! allFinite (left) || ! allFinite (right))
                    finite = false;
            }
            done = true;
        });

        int step = 0;
        while (! done.load())
        {
            const float x = (float) (step % 11) / 10.0f;
            engine->setParameter (2, x);
            engine->setParameter (3, 1.0f - x);
            engine->parameterChanged (3);
            if (step % 5 == 0)
                engine->setParameter (1, (step / 5) % 2 == 0 ? 1.0f : 0.0f);
            ++step;
            std::this_thread::yield();
        }
        audio.join();

        EXPECT_TRUE (finite.load()) << fs;
        EXPECT_GT (step, 0) << fs;
    }
}
