#include "tests/processor/ReliabilityTestSupport.h"
#include <limits>

namespace SOLMIRA_TEST_UNIT {

using namespace ReliabilityTestSupport;

// Every engine at every sample rate a host may choose, odd ones and the
// lowest and highest prepared for included, with re-preparation to the next
// rate and block size while the tail still rings: finite, bounded output at
// each rate, and a re-preparation that starts from silence. Before each, a
// preparation no engine can run at, which must leave the processor passing
// blocks through untouched. Run under the sanitizers in CI, so an
// out-of-bounds access at some rate is caught there.

namespace
{
    constexpr double rates[] = { 1000.0, 8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 47999.0, 48000.0, 60000.0,
                                 88200.0, 96000.0, 176400.0, 192000.0, 384000.0, 768000.0 };
    constexpr int numRates = (int) std::size (rates);

    struct Refused
    {
        double fs;
        int blockSize;
    };
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr Refused refusedPreparations[] = {
        { 0.0, 512 },      { -44100.0, 512 }, { std::numeric_limits<double>::quiet_NaN(), 512 },
        { infinity, 512 }, { -infinity, 512 }, { 999.0, 512 }, { 2.0, 512 }, { 768000.5, 512 },
        { 1.0e10, 512 },   { 48000.0, 0 },     { 48000.0, -1 },
    };

    // The block size announced with each rate (cycled): the usual, tiny, odd and the largest.
    constexpr int preparedSizes[] = { 512, 1, 4096, 33, 8192, 480, 64, 4097 };

    constexpr double secondsPerRate = 0.15;
    constexpr float bound = 8.0f; // full-scale noise at Reverb 1 stays well below this

    struct Layout
    {
        int ins, outs;
    };
    constexpr Layout layouts[] = { { 2, 2 }, { 1, 1 } };
} // namespace

using ReliabilityRates = PerEngine;

TEST_P (ReliabilityRates, EveryRateUpAndDownWithRepreparationWhileTheTailRings)
{
    const int type = GetParam();
    const uint32_t seed = engineSeed (8400u);
    std::mt19937 random (seed);

    // Up the table and back down, so every rate is left for a higher and a lower one.
    std::vector<int> order;
    for (int i = 0; i < numRates; ++i)
        order.push_back (i);
    for (int i = numRates - 2; i >= 0; --i)
        order.push_back (i);

    for (const auto& layout : layouts)
    {
        auto p = makeProcessor (layout.ins, layout.outs);
        setReverbType (*p, type);
        setParameter (*p, Processor::reverbIndex, 1.0f);
        const int channels = std::max (layout.ins, layout.outs);

        for (size_t step = 0; step < order.size(); ++step)
        {
            const double fs = rates[order[step]];
            const int prepared = preparedSizes[step % std::size (preparedSizes)];
            SCOPED_TRACE (std::to_string (layout.ins) + " in, " + std::to_string (layout.outs) + " out, "
                          + std::to_string (fs) + " Hz, prepared for " + std::to_string (prepared)
                          + ", seed " + std::to_string (seed));

            // The previous rate's tail is still ringing here.
            const auto& refused = refusedPreparations[step % std::size (refusedPreparations)];
            p->prepareToPlay (refused.fs, refused.blockSize);
            EXPECT_FALSE (p->isPrepared()) << refused.fs << " Hz, " << refused.blockSize << " samples";
            const auto untouched = noise (channels, 2 * prepared + 3, random());
            auto passed = untouched;
            process (*p, passed);
            for (int c = 0; c < channels; ++c)
                EXPECT_TRUE (bitEqual (passed, c, untouched, c)) << "after preparing for " << refused.fs << " Hz, "
                                                                 << refused.blockSize << " samples: channel " << c;

            p->prepareToPlay (fs, prepared);
            EXPECT_EQ (p->getCurrentEngine(), type);

            // Re-preparation starts every engine from silence.
            juce::AudioBuffer<float> quiet (channels, std::min (prepared, 256));
            quiet.clear();
            process (*p, quiet);
            EXPECT_EQ (peak (quiet, layout.outs, 0, quiet.getNumSamples()), 0.0f) << "the old tail survived";

            // Full-scale noise, then half as long of silence, in blocks up to twice the prepared size.
            const int length = (int) (secondsPerRate * fs);
            auto signal = noise (channels, length + length / 2, random(), 1.0f);
            for (int c = 0; c < channels; ++c)
                signal.clear (c, length, length / 2);

            setParameter (*p, Processor::stereoOnIndex, step % 2 == 0 ? 1.0f : 0.0f);
            setParameter (*p, Processor::toneIndex, std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
            for (int from = 0; from < signal.getNumSamples();)
            {
                const int n = std::min (1 + (int) (random() % (uint32_t) (2 * prepared)), signal.getNumSamples() - from);
                processRange (*p, signal, from, n);
                from += n;
            }

            const int bad = firstNonFinite (signal, layout.outs, 0, signal.getNumSamples());
            ASSERT_LT (bad, 0) << "non-finite output at sample " << bad;
            EXPECT_LT (peak (signal, layout.outs, 0, signal.getNumSamples()), bound);
            EXPECT_GT (peak (signal, layout.outs, length, length / 2), 0.0f) << "no tail";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Engines, ReliabilityRates, ::testing::Range (0, numEngines), engineName);

} // namespace SOLMIRA_TEST_UNIT
