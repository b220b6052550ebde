#include "dsp/chirp/ChirpDelayLine.h"
#include "dsp/chirp/ChirpEq.h"
#include "dsp/chirp/ChirpFractionalDelay.h"
#include "dsp/chirp/ChirpHighDS.h"
#include "dsp/chirp/ChirpLowDS.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

// Cost of one step of each spring block at the spring engine's settings for
// 44.1 kHz, as the counter "perStereoSample" (seconds, so "n" = ns). The
// 100-section cascades dominate the engine; ChirpLowDSMonoPair is the mono
// core's A and B step in one pass.
namespace
{
constexpr int blockSize = 512;

template <typename Step>
void runChirpBlocks (benchmark::State& state, Step&& step)
{
    std::mt19937 rng (4321);
    std::uniform_real_distribution<double> dist (-0.5, 0.5);
    std::vector<double> input (2 * blockSize), output (2 * blockSize);
    for (auto& v : input)
        v = dist (rng);

    // Fresh input every block: processing the output again would let it decay
    // into subnormals or grow without bound.
    for (auto _ : state)
    {
        for (size_t i = 0; i < 2 * blockSize; i += 2)
        {
            double l = input[i], r = input[i + 1];
            step (l, r);
            output[i] = l;
            output[i + 1] = r;
        }
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }
    state.counters["perStereoSample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Cascade>
std::unique_ptr<Cascade> springCascade (float coefficient)
{
    auto c = std::make_unique<Cascade>();
    c->setNumStages (100.0f);
    c->setCoefficient (coefficient);
    return c;
}
} // namespace

static void ChirpLowDSStereo (benchmark::State& state)
{
    auto chirp = springCascade<ChirpLowDS> (0.7f);
    runChirpBlocks (state, [&] (double& l, double& r) { chirp->processStereoSample (l, r); });
}
BENCHMARK (ChirpLowDSStereo);

static void ChirpLowDSMono (benchmark::State& state)
{
    auto chirp = springCascade<ChirpLowDS> (0.7f);
    runChirpBlocks (state, [&] (double& l, double&) { chirp->processMonoSample (l); });
}
BENCHMARK (ChirpLowDSMono);

static void ChirpHighDSStereo (benchmark::State& state)
{
    auto chirp = springCascade<ChirpHighDS> (-0.5f);
    runChirpBlocks (state, [&] (double& l, double& r) { chirp->processStereoSample (l, r); });
}
BENCHMARK (ChirpHighDSStereo);

// The spring's A and B low cascades, one after the other (paired:0) or in one pass (paired:1).
static void ChirpLowDSAandB (benchmark::State& state)
{
    const bool paired = state.range (0) != 0;
    auto a = springCascade<ChirpLowDS> (0.7f);
    auto b = springCascade<ChirpLowDS> (0.777f);
    runChirpBlocks (state, [&] (double& l, double& r)
    {
        double bl = r, br = l;
        if (paired)
        {
            ChirpLowDS::processStereoPair (*a, l, r, *b, bl, br);
        }
        else
        {
            a->processStereoSample (l, r);
            b->processStereoSample (bl, br);
        }
        l += bl;
        r += br;
    });
}
BENCHMARK (ChirpLowDSAandB)->ArgName ("paired")->Arg (0)->Arg (1);

static void ChirpLowDSMonoPair (benchmark::State& state)
{
    auto a = springCascade<ChirpLowDS> (0.7f);
    auto b = springCascade<ChirpLowDS> (0.777f);
    runChirpBlocks (state, [&] (double& l, double& r) { ChirpLowDS::processMonoPair (*a, l, *b, r); });
}
BENCHMARK (ChirpLowDSMonoPair);

static void ChirpFractionalDelayStereo (benchmark::State& state)
{
    auto delay = std::make_unique<ChirpFractionalDelay>();
    delay->computeChirpDelay (100.0f, 2.0f, -0.5f, 10000.0f);
    runChirpBlocks (state, [&] (double& l, double& r) { delay->processStereoSample (l, r); });
}
BENCHMARK (ChirpFractionalDelayStereo);

static void ChirpEqStereo (benchmark::State& state)
{
    auto eq = std::make_unique<ChirpEq>();
    eq->setChirpFrequency (4350.0f);
    eq->setResonance (135.0f);
    eq->setBandwidth (1500.0f);
    eq->recalculate();
    runChirpBlocks (state, [&] (double& l, double& r) { eq->processStereoSample (l, r); });
}
BENCHMARK (ChirpEqStereo);

static void ChirpDelayLineStereo (benchmark::State& state)
{
    std::vector<float> table (ChirpDelayLine::noiseTableSize);
    std::mt19937 rng (5778);
    std::uniform_real_distribution<float> dist (0.0f, 1.0f);
    for (auto& v : table)
        v = dist (rng);

    auto line = std::make_unique<ChirpDelayLine>();
    line->setNoiseTable (table.data());
    line->splitPrimeLengths (2557, 5.0689654f);
    line->setModulationDepth (6.0f);
    line->setModulationInputGain (13.0f);
    line->setTapGainA (0.086249f);
    line->setTapGainB (0.096875f);
    float lfo = 0.0f;
    runChirpBlocks (state, [&] (double& l, double& r)
    {
        lfo = lfo > 1.0f ? -1.0f : lfo + 0.0001f;
        line->processModulatedStereo (l, r, lfo);
    });
}
BENCHMARK (ChirpDelayLineStereo);

// The A and B low cascades' steps in blocks of `steps` firings, several in
// flight, as the engine's chunked core runs them (12 and 64 are about the low
// and the high chirps' firings per chunk at 48 kHz).
static void ChirpLowDSPairBlock (benchmark::State& state)
{
    const int steps = (int) state.range (0);
    auto a = springCascade<ChirpLowDS> (0.7f);
    auto b = springCascade<ChirpLowDS> (0.777f);
    std::vector<double> x ((size_t) (2 * steps)), y ((size_t) (2 * steps));
    runChirpBlocks (state, [&, i = 0] (double& l, double& r) mutable
    {
        x[(size_t) (2 * i)] = l;
        x[(size_t) (2 * i + 1)] = r;
        y[(size_t) (2 * i)] = r;
        y[(size_t) (2 * i + 1)] = l;
        if (++i == steps)
        {
            ChirpLowDS::processStereoPairBlock (*a, x.data(), *b, y.data(), steps, 2);
            i = 0;
        }
        l = x[0] + y[0];
        r = x[1] + y[1];
    });
}
BENCHMARK (ChirpLowDSPairBlock)->ArgName ("steps")->Arg (12)->Arg (64);
