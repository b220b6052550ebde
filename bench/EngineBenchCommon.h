#pragma once

#include "engines/ReverbEngineBase.h"
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

/** Realtime factor of an engine: seconds of audio rendered per CPU second,
    reported as the counter "xRealtime". Benchmark arguments: sample rate and
    the mode (0 stereo with StereoOn off, 1 stereo with StereoOn on, 2 mono). */
namespace EngineBench
{
    constexpr int blockSize = 512;

    enum Mode
    {
        stereoOff = 0,
        stereoOn = 1,
        mono = 2
    };

    /** The same seeded noise block for every engine and the reference. */
    inline void makeInput (std::vector<float>& l, std::vector<float>& r)
    {
        std::mt19937 rng (1234);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        l.resize (blockSize);
        r.resize (blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            l[(size_t) i] = dist (rng);
            r[(size_t) i] = dist (rng);
        }
    }

    /** Reports seconds of audio rendered per CPU second as "xRealtime". */
    inline void reportRealtime (benchmark::State& state, double fs)
    {
        const double audioSeconds = (double) state.iterations() * blockSize / fs;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    template <typename Engine>
    void run (benchmark::State& state)
    {
        const auto fs = (float) state.range (0);
        const auto mode = (int) state.range (1);

        auto engine = std::make_unique<Engine>(); // engines are large: keep them off the stack
        engine->setSampleRate (fs);
        engine->setMaxBlockSize (blockSize, true);
        engine->resetAndInit();
        engine->setParameter (0, 1.0f);
        engine->setParameter (1, mode == stereoOn ? 1.0f : 0.0f);
        engine->setParameter (2, 0.7f);
        engine->setParameter (3, 0.5f);
        engine->setParameter (5, 0.5f);
        engine->setParameter (4, 0.5f);
        engine->prepareForPlay();

        std::vector<float> l, r;
        makeInput (l, r);

        for (auto _ : state)
        {
            if (mode == mono)
                engine->processMono (l.data(), blockSize);
            else
                engine->processStereo (l.data(), r.data(), blockSize);
            benchmark::DoNotOptimize (l.data());
            benchmark::ClobberMemory();
        }

        reportRealtime (state, (double) fs);
    }

    /** The arguments every engine is measured with. */
    inline void rates (benchmark::internal::Benchmark* b)
    {
        for (int fs : { 44100, 48000, 96000 })
            for (int mode : { stereoOff, stereoOn, mono })
                b->Args ({ fs, mode });
        b->ArgNames ({ "fs", "mode" });
    }
} // namespace EngineBench
