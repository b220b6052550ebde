#pragma once

#include "bench/PinkNoise.h"
#include "engines/ParameterTable.h"
#include "engines/ReverbEngineBase.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <vector>

/** Realtime factor of an engine: seconds of audio rendered per CPU second,
    reported as the counter "xRealtime". Benchmark arguments: sample rate and
    the mode (0 stereo with StereoOn off, 1 stereo with StereoOn on, 2 mono). */
namespace EngineBench
{
    constexpr int blockSize = 512;
    constexpr int inputBlocks = 64; // about 0.7 s at 48 kHz, so the input reaches down to the bass

    enum Mode
    {
        stereoOff = 0,
        stereoOn = 1,
        mono = 2
    };

    /** The same seeded pink noise at -12 dBFS RMS for every engine and the
        reference, generated once: inputBlocks blocks per channel. */
    struct Input
    {
        Input()
        {
            PinkNoise::fill (left, (size_t) (blockSize * inputBlocks), 1234);
            PinkNoise::fill (right, (size_t) (blockSize * inputBlocks), 5678);
        }

        std::vector<float> left, right;
    };

    inline const Input& input()
    {
        static const Input shared;
        return shared;
    }

    /** Reports seconds of audio rendered per CPU second as "xRealtime". */
    inline void reportRealtime (benchmark::State& state, double fs)
    {
        const double audioSeconds = (double) state.iterations() * blockSize / fs;
        state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    /** Runs `process (left, right, n)` (right is null in mono) on a fresh copy
        of the input before every block, so the processor never runs on its own
        output (which grows until a guard resets it and then stays silent).
        Every block's output must be finite and non-silent, else the benchmark
        fails: the check reads 1024 samples, a small fraction of a reverb's
        work on them. */
    template <typename Process>
    void runBlocks (benchmark::State& state, double fs, bool monoMode, Process&& process)
    {
        const auto& in = input();
        std::vector<float> left (blockSize), right (blockSize);
        size_t offset = 0;

        for (auto _ : state)
        {
            std::copy_n (in.left.begin() + (std::ptrdiff_t) offset, blockSize, left.begin());
            std::copy_n (in.right.begin() + (std::ptrdiff_t) offset, blockSize, right.begin());
            offset = (offset + blockSize) % in.left.size();

            process (left.data(), monoMode ? nullptr : right.data(), blockSize);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
            benchmark::ClobberMemory();

            if (! PinkNoise::isAudible (left.data(), blockSize)
                || (! monoMode && ! PinkNoise::isAudible (right.data(), blockSize)))
            {
                state.SkipWithError ("output is silent or not finite");
                break;
            }
        }

        reportRealtime (state, fs);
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
        namespace P = ParameterTable;
        engine->setParameter (P::onBypassSlot, 1.0f);
        engine->setParameter (P::stereoOnSlot, mode == stereoOn ? 1.0f : 0.0f);
        engine->setParameter (P::reverbSlot, 0.7f);
        engine->setParameter (P::toneSlot, 0.5f);
        engine->setParameter (P::wetLevelSlot, 0.5f);
        engine->setParameter (P::dryLevelSlot, 0.5f);
        engine->prepareForPlay();

        runBlocks (state, (double) fs, mode == mono, [&engine] (float* l, float* r, int n)
        {
            if (r == nullptr)
                engine->processMono (l, n);
            else
                engine->processStereo (l, r, n);
        });

        // The engine's guard replaces a non-finite state by silence, which the
        // output check may not see within one block.
        if (engine->getNonFiniteRecoveryCount() != 0 && ! state.error_occurred())
            state.SkipWithError ("the engine recovered from a non-finite state");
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
