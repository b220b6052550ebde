/*
 * Each benchmark builds one delay block at a fixed length, then runBlocks passes it every sample
 * of a 512-sample stereo buffer of seeded noise. The step writes back into the same buffers, so
 * from the second iteration on the block processes its own earlier output rather than the original
 * noise.
 */
#include "dsp/delays/DelayLineS.h"
#include "dsp/delays/DelayingAllpassFilterS.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

// Cost of one stereo step of each delay block at the lengths the tanks use at
// 44.1 kHz, reported as the counter "perStereoSample" (seconds, so "n" = ns).
namespace
{
constexpr int blockSize = 512;

// Seed 1234 makes every run start from the same samples.
struct StereoBlock
{
    StereoBlock()
    {
        std::mt19937 rng (1234);
        std::uniform_real_distribution<double> dist (-0.5, 0.5);
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = dist (rng);
            right[(size_t) i] = dist (rng);
        }
    }

    // The default member initialisers size both buffers to blockSize before the constructor body
    // writes into them.
    std::vector<double> left = std::vector<double> (blockSize), right = std::vector<double> (blockSize);
};

template <typename Step>
void runBlocks (benchmark::State& state, Step&& step)
{
    StereoBlock io;
    for (auto _ : state)
    {
        // The sample index is passed so that a step can read per-sample control values, as the
        // modulated allpass does; the other steps ignore it.
        for (int i = 0; i < blockSize; ++i)
            step (io.left[(size_t) i], io.right[(size_t) i], i);
        benchmark::DoNotOptimize (io.left.data());
        benchmark::DoNotOptimize (io.right.data());
        benchmark::ClobberMemory();
    }
    state.counters["perStereoSample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void DelayLineSStereo (benchmark::State& state)
{
    DelayLineS line;
    line.setLength (1559);
    runBlocks (state, [&] (double& l, double& r, int) { line.processStereoSample (l, r); });
}
BENCHMARK (DelayLineSStereo);

static void DelayLineSStereoWithTaps (benchmark::State& state)
{
    // A tank step: the line itself plus one stereo tap read.
    DelayLineS line;
    line.setLength (1559);
    runBlocks (state, [&] (double& l, double& r, int) {
        line.processStereoSample (l, r);
        double tl = 0.0, tr = 0.0;
        // Tap position 1066 lies inside the 1559-sample line.
        line.readTapStereo (1066, tl, tr);
        l += tl;
        r += tr;
    });
}
BENCHMARK (DelayLineSStereoWithTaps);

static void DelayingAllpassFilterSStereo (benchmark::State& state)
{
    DelayingAllpassFilterS ap;
    ap.setLength (1231);
    ap.setGain (0.6f);
    runBlocks (state, [&] (double& l, double& r, int) { ap.processStereoSample (l, r); });
}
BENCHMARK (DelayingAllpassFilterSStereo);

static void ModDelayingAllpassFilterSStereo (benchmark::State& state)
{
    ModDelayingAllpassFilterS ap;
    ap.setLength (787, 35);
    ap.setGain (0.6f);

    // A slow unipolar control, precomputed so only the allpass is measured.
    std::vector<float> mod (blockSize);
    // At i = 157 the phase is about π/2, giving 1.0. At i = 511, sin(5.11) ≈ −0.92 gives about
    // 0.04, so every value stays between 0 and 1.
    for (int i = 0; i < blockSize; ++i)
        mod[(size_t) i] = 0.5f + 0.5f * std::sin (0.01f * (float) i);

    runBlocks (state, [&] (double& l, double& r, int i) {
        // The same control value feeds both modulation inputs.
        ap.processModulatedStereo (l, r, mod[(size_t) i], mod[(size_t) i]);
    });
}
BENCHMARK (ModDelayingAllpassFilterSStereo);
