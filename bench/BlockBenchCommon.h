#pragma once

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

/** Cost of one stereo step of a block, reported as the counter
    "perStereoSample" (seconds per step, so "n" reads as ns). Every block
    processes the same fixed noise, so repeated runs never drift into
    denormals or overflow. */
namespace BlockBench
{
constexpr int blockSize = 512;

template <typename Step>
void runStereo (benchmark::State& state, Step&& step)
{
    std::mt19937 rng (1234);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    std::vector<double> inLeft (blockSize), inRight (blockSize), outLeft (blockSize), outRight (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        inLeft[(size_t) i] = dist (rng);
        inRight[(size_t) i] = dist (rng);
    }

    for (auto _ : state)
    {
        for (size_t i = 0; i < (size_t) blockSize; ++i)
        {
            double l = inLeft[i], r = inRight[i];
            step (l, r);
            outLeft[i] = l;
            outRight[i] = r;
        }
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
        benchmark::ClobberMemory();
    }
    state.counters["perStereoSample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace BlockBench
