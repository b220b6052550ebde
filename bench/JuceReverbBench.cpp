#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <random>
#include <vector>

// The framework's own reverb, measured in the same run as a reference ratio
// for the engines' realtime factors (modes as in EngineBenchCommon.h).
static void JuceReverb (benchmark::State& state)
{
    constexpr int blockSize = 512;
    const auto fs = (double) state.range (0);
    const auto mode = (int) state.range (1);

    juce::Reverb reverb;
    reverb.setSampleRate (fs);
    juce::Reverb::Parameters p;
    p.roomSize = 0.7f;
    p.width = mode == 1 ? 1.0f : 0.0f;
    reverb.setParameters (p);

    std::mt19937 rng (1234);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> l (blockSize), r (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        l[(size_t) i] = dist (rng);
        r[(size_t) i] = dist (rng);
    }

    for (auto _ : state)
    {
        if (mode == 2)
            reverb.processMono (l.data(), blockSize);
        else
            reverb.processStereo (l.data(), r.data(), blockSize);
        benchmark::DoNotOptimize (l.data());
        benchmark::ClobberMemory();
    }

    const double audioSeconds = (double) state.iterations() * blockSize / fs;
    state.counters["xRealtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

BENCHMARK (JuceReverb)->Apply ([] (benchmark::internal::Benchmark* b) {
    for (int fs : { 44100, 48000, 96000 })
        for (int mode : { 0, 1, 2 })
            b->Args ({ fs, mode });
    b->ArgNames ({ "fs", "mode" });
});
