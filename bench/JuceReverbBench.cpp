#include "EngineBenchCommon.h"
#include <juce_audio_basics/juce_audio_basics.h>

// The framework's own reverb, measured in the same run as a reference ratio
// for the engines' realtime factors (modes as in EngineBenchCommon.h).
static void JuceReverb (benchmark::State& state)
{
    const auto fs = (double) state.range (0);
    const auto mode = (int) state.range (1);

    juce::Reverb reverb;
    reverb.setSampleRate (fs);
    juce::Reverb::Parameters p;
    p.roomSize = 0.7f;
    p.width = mode == 1 ? 1.0f : 0.0f;
    reverb.setParameters (p);

    std::vector<float> l, r;
    EngineBench::makeInput (l, r);

    for (auto _ : state)
    {
        if (mode == 2)
            reverb.processMono (l.data(), EngineBench::blockSize);
        else
            reverb.processStereo (l.data(), r.data(), EngineBench::blockSize);
        benchmark::DoNotOptimize (l.data());
        benchmark::ClobberMemory();
    }

    EngineBench::reportRealtime (state, fs);
}

BENCHMARK (JuceReverb)->Apply (EngineBench::rates);
