/*
 * Times wavetable oscillators set to 0.4 Hz at 44.1 kHz, writing 512 values per iteration into a
 * stack array. The sine oscillator is also timed through its no-glide call.
 */
#include "dsp/oscillators/WavetableCosOsc.h"
#include "dsp/oscillators/WavetableSineOsc.h"
#include <benchmark/benchmark.h>

// Cost of one oscillator value per stereo sample (both channels share it),
// reported as the counter "perStereoSample" (seconds, so "n" = ns).
namespace
{
constexpr int blockSize = 512;

// The glide flag, fixed for each registration, picks which of the two sample calls the loop makes.
template <typename Osc, bool glide>
void runOscillator (benchmark::State& state)
{
    Osc osc;
    osc.setSampleRate (44100.0f);
    osc.setFrequency (0.4f);
    osc.recalculate();

    float out[blockSize];
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            out[i] = glide ? osc.nextSample() : osc.nextSampleNoGlide();
        // Keeps the computed values from being discarded as unused.
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    state.counters["perStereoSample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_TEMPLATE (runOscillator, WavetableSineOsc, true)->Name ("WavetableSineOscNextSample");
BENCHMARK_TEMPLATE (runOscillator, WavetableCosOsc, true)->Name ("WavetableCosOscNextSample");
// Only the sine oscillator is registered without glide.
BENCHMARK_TEMPLATE (runOscillator, WavetableSineOsc, false)->Name ("WavetableSineOscNextSampleNoGlide");
