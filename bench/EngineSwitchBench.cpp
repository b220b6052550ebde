#include "processor/SolmiraHX2719AudioProcessor.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <ctime>
#include <cmath>
#include <random>
#include <vector>

/** What a reverb-type change costs the audio thread: at 192 kHz with 64-sample
    blocks, the processor switches to the engine under test from the one before
    it (engine order, wrapping) and back, on noise. Reported per switch:
    "worstSwitchBlock" (the slowest block of the switch, the block that prepares
    the incoming engine included), "medianCrossfadeBlock" (the median block while
    two engines run) and their ratio, in seconds of the thread's CPU time (read
    "u" as microseconds). */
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
        p.getParameters()[Processor::reverbTypeIndex]->setValueNotifyingHost ((float) type / 4.0f);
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

        std::vector<double> worst, fades;
        for (auto _ : state)
        {
            for (const int type : { target, other })
            {
                setType (*p, type);
                double slowest = 0.0;
                bool first = true;
                while (first || p->isCrossfading())
                {
                    const bool fading = ! first;
                    const double seconds = run();
                    slowest = std::max (slowest, seconds);
                    if (fading && type == target)
                        fades.push_back (seconds);
                    first = false;
                }
                if (type == target)
                    worst.push_back (slowest);
                for (int i = 0; i < 64; ++i) // a tail before the next switch
                    run();
            }
        }

        std::sort (fades.begin(), fades.end());
        const double median = fades.empty() ? 0.0 : fades[fades.size() / 2];
        const double worstOfAll = worst.empty() ? 0.0 : *std::max_element (worst.begin(), worst.end());
        std::sort (worst.begin(), worst.end());
        const double medianWorst = worst.empty() ? 0.0 : worst[worst.size() / 2];
        state.counters["worstSwitchBlock"] = medianWorst;
        state.counters["worstSwitchBlockMax"] = worstOfAll;
        state.counters["medianCrossfadeBlock"] = median;
        state.counters["ratio"] = median > 0.0 ? medianWorst / median : 0.0;
    }
} // namespace

BENCHMARK (engineSwitch)->DenseRange (0, Processor::numEngines - 1)->ArgName ("engine")->Iterations (30)->Unit (benchmark::kMicrosecond);
