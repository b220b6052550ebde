#include "processor/SolmiraHX2719AudioProcessor.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <ctime>
#include <cmath>
#include <random>
#include <vector>

/** What a reverb-type change costs the audio thread: at 192 kHz with 64-sample
    blocks, the processor switches to the engine under test from the one before
    it (engine order, wrapping) and back, on noise, in seconds of the thread's
    CPU time (read "u" as microseconds). Counters:
    - "medianCrossfadeBlock": the median block while two engines run;
    - "switchBlock": the median of the block that selects the engine;
    - "slowestBlock": each block of the switch (the selecting one first) takes
      the median over the switches of its time, and this is the largest, so a
      block that is slow every time shows and one the machine happened to
      interrupt does not; "ratio" is it over the median crossfade block;
    - "worstSwitchBlock" (and "worstSwitchBlockMax"): the median (and the
      largest) over the switches of a switch's slowest block; on a busy
      machine this is mostly interruptions;
    - "medianIdleBlock" and "slowestIdleBlock": the same for the blocks while
      the engine under test is idle before it is selected again (its memories
      are cleared and it is prepared then), taken the same way. */
namespace
{
    using Processor = SolmiraHX2719AudioProcessor;

    // The thread's own CPU time, so a block during which the shared machine
    // preempted us does not read as a slow block.
    double threadSeconds() noexcept
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
    }
    constexpr double sampleRate = 192000.0;
    constexpr int blockSize = 64;

    void setType (Processor& p, int type)
    {
        p.getParameters()[Processor::reverbTypeIndex]->setValueNotifyingHost (ParameterTable::normalisedReverbType (type));
    }

    /** Runs one block of input, returns its time in seconds; output checked finite and not silent. */
    double timedBlock (Processor& p, juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& input,
                       benchmark::State& state)
    {
        block.makeCopyOf (input, true);
        juce::MidiBuffer midi;
        const double start = threadSeconds();
        p.processBlock (block, midi);
        const double seconds = threadSeconds() - start;

        float peak = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = block.getSample (c, i);
                if (! std::isfinite (x))
                    state.SkipWithError ("non-finite output");
                peak = std::max (peak, std::abs (x));
            }
        if (peak == 0.0f)
            state.SkipWithError ("silent output");
        return seconds;
    }

    void engineSwitch (benchmark::State& state)
    {
        const int target = (int) state.range (0);
        const int other = (target + Processor::numEngines - 1) % Processor::numEngines;

        auto p = std::make_unique<Processor>();
        setType (*p, other);
        p->prepareToPlay (sampleRate, blockSize);

        // Seeded noise at about -12 dBFS, a fresh block each time so the tails stay real.
        std::mt19937 random (1234);
        std::uniform_real_distribution<float> dist (-0.25f, 0.25f);
        std::vector<juce::AudioBuffer<float>> inputs (64, juce::AudioBuffer<float> (2, blockSize));
        for (auto& input : inputs)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    input.setSample (c, i, dist (random));
        juce::AudioBuffer<float> block (2, blockSize);
        size_t next = 0;
        auto run = [&] { return timedBlock (*p, block, inputs[next++ % inputs.size()], state); };

        for (int i = 0; i < 256; ++i) // a tail in the outgoing engine
            run();

        std::vector<double> worst, fades, idles;
        std::vector<std::vector<double>> switchBlocks, idleBlocks; // [block][switch]
        auto record = [] (std::vector<std::vector<double>>& byBlock, size_t index, double seconds) {
            if (byBlock.size() <= index)
                byBlock.resize (index + 1);
            byBlock[index].push_back (seconds);
        };

        for (auto _ : state)
        {
            for (const int type : { target, other })
            {
                setType (*p, type);
                double slowest = 0.0;
                for (size_t block = 0; block == 0 || p->isCrossfading(); ++block)
                {
                    const double seconds = run();
                    slowest = std::max (slowest, seconds);
                    if (type == target)
                    {
                        record (switchBlocks, block, seconds);
                        if (block > 0)
                            fades.push_back (seconds);
                    }
                }
                if (type == target)
                    worst.push_back (slowest);

                for (size_t block = 0; block < 64; ++block) // a tail before the next switch
                {
                    const double seconds = run();
                    if (type == other)
                    {
                        record (idleBlocks, block, seconds);
                        idles.push_back (seconds);
                    }
                }
            }
        }

        auto median = [] (std::vector<double> v) {
            std::sort (v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        auto slowestTypical = [&median] (const std::vector<std::vector<double>>& byBlock) {
            double slowest = 0.0;
            for (const auto& times : byBlock)
                slowest = std::max (slowest, median (times));
            return slowest;
        };

        const double fade = median (fades);
        const double slowest = slowestTypical (switchBlocks);
        state.counters["medianCrossfadeBlock"] = fade;
        state.counters["switchBlock"] = switchBlocks.empty() ? 0.0 : median (switchBlocks[0]);
        state.counters["slowestBlock"] = slowest;
        state.counters["ratio"] = fade > 0.0 ? slowest / fade : 0.0;
        state.counters["worstSwitchBlock"] = median (worst);
        state.counters["worstSwitchBlockMax"] = worst.empty() ? 0.0 : *std::max_element (worst.begin(), worst.end());
        state.counters["medianIdleBlock"] = median (idles);
        state.counters["slowestIdleBlock"] = slowestTypical (idleBlocks);
    }
} // namespace

BENCHMARK (engineSwitch)->DenseRange (0, Processor::numEngines - 1)->ArgName ("engine")->Iterations (30)->Unit (benchmark::kMicrosecond);
