#include "tests/processor/ReliabilityTestSupport.h"
#include <limits>

namespace SOLMIRA_TEST_UNIT {

using namespace ReliabilityTestSupport;

// Bad audio from the host: a block holding NaN or infinity must not leave the
// plug-in stuck. From the block after it, the output is finite and the reverb
// works again, whatever the processor was doing when the bad block came
// (steady, crossfading between engines, ramping the effect on) and in every
// channel layout. Denormal input is flushed for the whole block.

namespace
{
    constexpr int blockSize = 256;
    constexpr int blocksBefore = 24;
    constexpr int blocksAfter = 48;

    struct Situation
    {
        const char* name;
        int ins, outs;
        float stereoOn;
        bool crossfading;  // a switch to the next engine starts with the bad block
        bool rampingOn;    // the effect is switched on with the bad block
        bool wholeChannel; // the whole of channel 0 is bad, not one sample
    };

    constexpr Situation situations[] = {
        { "stereo", 2, 2, 0.0f, false, false, false },
        { "stereo with StereoOn", 2, 2, 1.0f, false, false, false },
        { "one input, two outputs", 1, 2, 0.0f, false, false, false },
        { "mono", 1, 1, 0.0f, false, false, false },
        { "whole left channel", 2, 2, 1.0f, false, false, true },
        { "during an engine crossfade", 2, 2, 0.0f, true, false, false },
        { "during the switch-on ramp", 2, 2, 0.0f, false, true, false },
        { "crossfade and ramp in mono", 1, 1, 0.0f, true, true, false },
    };

    constexpr float badValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity() };

    std::unique_ptr<Processor> wetOnlyProcessor (int type, int ins, int outs, float stereoOn)
    {
        auto p = makeProcessor (ins, outs);
        setReverbType (*p, type);
        setParameter (*p, Processor::stereoOnIndex, stereoOn);
        setParameter (*p, Processor::dryLevelIndex, 0.0f); // what comes out is the reverb alone
        p->prepareToPlay (48000.0, blockSize);
        return p;
    }
} // namespace

using ReliabilityBadAudio = PerEngine;

TEST_P (ReliabilityBadAudio, OutputIsFiniteAndReverberatesAgainFromTheBlockAfterABadOne)
{
    const int type = GetParam();
    const uint32_t seed = engineSeed (8200u);
    std::mt19937 random (seed);

    for (const auto& s : situations)
        for (float bad : badValues)
        {
            SCOPED_TRACE (std::string (s.name) + ", bad value " + std::to_string (bad) + ", seed " + std::to_string (seed));
            auto p = wetOnlyProcessor (type, s.ins, s.outs, s.stereoOn);
            const int channels = std::max (s.ins, s.outs);
            const int total = (blocksBefore + 1 + blocksAfter) * blockSize;
            auto signal = noise (channels, total, random());
            const int badFrom = blocksBefore * blockSize;

            if (s.wholeChannel)
                for (int i = 0; i < blockSize; ++i)
                    signal.setSample (0, badFrom + i, bad);
            else
                signal.setSample ((int) (random() % (uint32_t) s.ins), badFrom + (int) (random() % blockSize), bad);

            if (s.rampingOn)
                setParameter (*p, Processor::onBypassIndex, 0.0f);
            for (int b = 0; b < blocksBefore + 1 + blocksAfter; ++b)
            {
                if (b == blocksBefore && s.crossfading)
                    setReverbType (*p, (type + 1) % numEngines);
                if (b == blocksBefore && s.rampingOn)
                    setParameter (*p, Processor::onBypassIndex, 1.0f);
                processRange (*p, signal, b * blockSize, blockSize);
            }

            const int recovered = badFrom + blockSize;
            const int firstBad = firstNonFinite (signal, s.outs, recovered, total - recovered);
            EXPECT_LT (firstBad, 0) << "non-finite output " << firstBad - recovered << " samples after the bad block";

            // Wet only: the last blocks are the reverb of the finite input that followed.
            const int lastBlocks = 8 * blockSize;
            EXPECT_GT (peak (signal, s.outs, total - lastBlocks, lastBlocks), 0.02f) << "the reverb did not come back";
        }
}

TEST_P (ReliabilityBadAudio, DenormalInputGivesExactlyWhatSilenceGives)
{
    // With the block-wide flush, a denormal input is zero to every operation, so
    // a tail fed denormals equals a tail fed silence, and costs the same.
    const int type = GetParam();
    const uint32_t seed = engineSeed (8300u);

    // The default levels, and the dry path alone (where a denormal would reach the output).
    constexpr float levelSettings[][2] = { { 0.5f, 0.5f }, { 0.0f, 1.0f } };
    for (const auto& [ins, outs] : { std::pair<int, int> { 2, 2 }, { 1, 2 }, { 1, 1 } })
    for (const auto& [wet, dry] : levelSettings)
    {
        SCOPED_TRACE (std::to_string (ins) + " in, " + std::to_string (outs) + " out, wet " + std::to_string (wet)
                      + ", dry " + std::to_string (dry) + ", seed " + std::to_string (seed));
        const int loud = 8 * blockSize;
        const int total = 40 * blockSize;
        auto silent = noise (std::max (ins, outs), total, seed);
        for (int c = 0; c < silent.getNumChannels(); ++c)
            silent.clear (c, loud, total - loud);

        auto denormal = silent;
        std::mt19937 random (seed + 1);
        std::uniform_real_distribution<float> tiny (-1e-38f, 1e-38f); // mostly below the smallest normal float
        for (int c = 0; c < ins; ++c)
            for (int i = loud; i < total; ++i)
                denormal.setSample (c, i, tiny (random));

        for (auto* signal : { &silent, &denormal })
        {
            auto p = makeProcessor (ins, outs);
            setReverbType (*p, type);
            setParameter (*p, Processor::wetLevelIndex, wet);
            setParameter (*p, Processor::dryLevelIndex, dry);
            p->prepareToPlay (44100.0, blockSize);
            render (*p, *signal, blockSize);
        }

        // Equal as numbers: a negative denormal becomes -0, which may survive as -0.
        for (int c = 0; c < outs; ++c)
            for (int i = 0; i < total; ++i)
            {
                ASSERT_EQ (denormal.getSample (c, i), silent.getSample (c, i)) << "channel " << c << " sample " << i;
                ASSERT_NE (std::fpclassify (denormal.getSample (c, i)), FP_SUBNORMAL) << "channel " << c << " sample " << i;
            }
    }
}

INSTANTIATE_TEST_SUITE_P (Engines, ReliabilityBadAudio, ::testing::Range (0, numEngines), engineName);

} // namespace SOLMIRA_TEST_UNIT
