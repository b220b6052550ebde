/*
 * Measures each filter through a template that fills one 512-sample stereo block with seeded
 * uniform noise once. It then feeds that same block through the filter on every iteration, writing
 * results to separate output buffers so the input never changes. Each filter type is registered
 * twice, at 44.1 kHz and at 192 kHz.
 */
#include "dsp/filters/ChirpDownSampleFilter.h"
#include "dsp/filters/CrossHigh10k.h"
#include "dsp/filters/CrossLow10k.h"
#include "dsp/filters/LP4k2_6P.h"
#include "dsp/filters/SpringLowpassFilter.h"
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

// Fixed-coefficient band filters: stereo pairs through the concrete (final) type,
// as an engine core calls them. The counter "per_sample" is the time per stereo sample.

namespace
{
constexpr int blockSize = 512;

template <typename Filter>
void bandFilterStereo (benchmark::State& state)
{
    std::mt19937 generator (1); // fixed seed
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<double> left (blockSize), right (blockSize), outLeft (blockSize), outRight (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        left[(size_t) i] = distribution (generator);
        right[(size_t) i] = distribution (generator);
    }

    Filter filter;
    // The rate is the registered argument, 44100 or 192000. Filter state carries over between
    // iterations; only the input block is reused.
    filter.setSampleRate ((float) state.range (0));
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            double l = left[(size_t) i], r = right[(size_t) i];
            filter.processStereoSample (l, r);
            outLeft[(size_t) i] = l;
            outRight[(size_t) i] = r;
        }
        // Forces the output stores to count, so the loop cannot be dropped although its results
        // are never read.
        benchmark::ClobberMemory();
    }

    const auto samples = (double) state.iterations() * blockSize;
    // kIsRate with kInvert turns the sample count into seconds per sample: 1000 iterations × 512 =
    // 512000 samples in 0.1 s gives about 195 ns.
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_TEMPLATE (bandFilterStereo, LP4k2_6P)->Arg (44100)->Arg (192000);
BENCHMARK_TEMPLATE (bandFilterStereo, CrossLow10k)->Arg (44100)->Arg (192000);
BENCHMARK_TEMPLATE (bandFilterStereo, CrossHigh10k)->Arg (44100)->Arg (192000);
BENCHMARK_TEMPLATE (bandFilterStereo, ChirpDownSampleFilter)->Arg (44100)->Arg (192000);
BENCHMARK_TEMPLATE (bandFilterStereo, SpringLowpassFilter)->Arg (44100)->Arg (192000);
