#include "bench/EngineBenchCommon.h"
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

    EngineBench::runBlocks (state, fs, mode == 2, [&reverb] (float* l, float* r, int n)
    {
        if (r == nullptr)
            reverb.processMono (l, n);
        else
            reverb.processStereo (l, r, n);
    });
}

BENCHMARK (JuceReverb)->Apply (EngineBench::rates);
