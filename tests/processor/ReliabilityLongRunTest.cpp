#include "tests/processor/ReliabilityTestSupport.h"
#include <ctime>

namespace SOLMIRA_TEST_UNIT {

using namespace ReliabilityTestSupport;

// Ten minutes of audio per engine at 48000 Hz with random automation, then the
// input stops: the tail must fall below -120 dBFS, stay there, and cost no more
// CPU per block as it decays towards nothing than while it was loud. Without
// the block-wide denormal flush the deep tail costs 2 to 16 times as much.
// Rendered offline; the sanitized builds run a shortened version untimed.

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr double automatedSeconds = 20.0;
    constexpr double tailSeconds = 45.0;
    constexpr bool timeBlocks = false; // sanitizers distort the cost of a block
#else
    constexpr double automatedSeconds = 600.0;
    constexpr double tailSeconds = 150.0; // long enough for every engine's tail to reach the denormal range
    constexpr bool timeBlocks = true;
#endif

    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;
    constexpr float minus120dB = 1e-6f;
    constexpr double tailLimitSeconds = 30.0; // at the default Reverb every tail is below -120 dBFS by then (4 to 18 s)
    constexpr int blocksPerSecond = (int) (fs / blockSize);

    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
    }

    double median (std::vector<double> v)
    {
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return v[v.size() / 2];
    }

    /** Noise at a level that changes now and then, with silent stretches, as programme material does. */
    struct Programme
    {
        explicit Programme (uint32_t seed) : random (seed) {}

        void fill (juce::AudioBuffer<float>& block)
        {
            if (--blocksLeft <= 0)
            {
                constexpr float levels[] = { 0.0f, 0.001f, 0.1f, 0.5f, 1.0f };
                level = levels[random() % 5];
                blocksLeft = 1 + (int) (random() % (uint32_t) (2 * blocksPerSecond));
            }
            std::uniform_real_distribution<float> dist (-level, level);
            for (int c = 0; c < block.getNumChannels(); ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (c, i, level > 0.0f ? dist (random) : 0.0f);
        }

        std::mt19937 random;
        float level = 0.0f;
        int blocksLeft = 0;
    };
} // namespace

using ReliabilityLongRun = PerEngine;

TEST_P (ReliabilityLongRun, AutomatedRunStaysFiniteThenTheTailDiesAwayAtSteadyCost)
{
    const int type = GetParam();
    const uint32_t seed = engineSeed (8100u);
    SCOPED_TRACE ("seed " + std::to_string (seed));

    auto p = makeProcessor();
    setReverbType (*p, type);
    p->prepareToPlay (fs, blockSize);

    std::mt19937 random (seed);
    Programme programme (seed + 1);
    juce::AudioBuffer<float> block (2, blockSize);

    const auto totalBlocks = (long) (automatedSeconds * fs) / blockSize;
    for (long b = 0; b < totalBlocks; ++b)
    {
        // A change every few blocks on average; now and then the effect goes off for a moment.
        if (random() % 8 == 0)
            automateOne (*p, random, false);
        const bool on = p->onBypassParameter->get();
        if (random() % (on ? 4000u : 50u) == 0)
            setParameter (*p, Processor::onBypassIndex, on ? 0.0f : 1.0f);

        programme.fill (block);
        process (*p, block);
        const int bad = firstNonFinite (block, 2, 0, blockSize);
        ASSERT_LT (bad, 0) << "non-finite output at " << (double) (b * blockSize + bad) / fs << " s";
    }
    EXPECT_EQ (p->getCurrentEngine(), type);

    // The tail at the default Reverb, fully wet, after loud input to the end.
    setParameter (*p, Processor::onBypassIndex, 1.0f);
    setParameter (*p, Processor::reverbIndex, 0.5f);
    setParameter (*p, Processor::wetLevelIndex, 1.0f);
    programme.level = 1.0f;
    programme.blocksLeft = 2 * blocksPerSecond;
    for (int b = 0; b < 2 * blocksPerSecond; ++b)
    {
        programme.fill (block);
        process (*p, block);
    }
    ASSERT_GT (peak (block, 2, 0, blockSize), 0.01f) << "no tail to measure";

    // Each tail block is timed next to a block of a twin that keeps getting loud
    // input, so a machine that slows down for a while slows both.
    auto twin = makeProcessor();
    setReverbType (*twin, type);
    if (timeBlocks)
        twin->prepareToPlay (fs, blockSize);
    const auto loudInput = noise (2, blockSize, seed + 2);
    juce::AudioBuffer<float> twinBlock (2, blockSize);

    std::vector<double> cost, twinCost;
    long lastLoud = -1;
    for (long b = 0; b < (long) (tailSeconds * blocksPerSecond); ++b)
    {
        block.clear();
        double start = threadSeconds();
        process (*p, block);
        cost.push_back (threadSeconds() - start);

        if (timeBlocks)
        {
            twinBlock.makeCopyOf (loudInput, true);
            start = threadSeconds();
            process (*twin, twinBlock);
            twinCost.push_back (threadSeconds() - start);
        }

        const float level = peak (block, 2, 0, blockSize);
        ASSERT_TRUE (std::isfinite (level)) << "at " << (double) b / blocksPerSecond << " s of the tail";
        if (level >= minus120dB)
            lastLoud = b;
    }
    EXPECT_LT (lastLoud, (long) (tailLimitSeconds * blocksPerSecond))
        << "the tail is above -120 dBFS at " << (double) lastLoud / blocksPerSecond << " s";
    std::cout << "[   tail   ] " << ParameterTable::reverbTypeNames[type] << " below -120 dBFS for good after "
              << (double) (lastLoud + 1) / blocksPerSecond << " s" << std::endl;

    if (! timeBlocks)
        return;

    // Median cost per block in each second of the tail, relative to the twin's.
    const auto relativeCost = [&] (size_t second)
    {
        const auto from = (long) (second * blocksPerSecond);
        return median ({ cost.begin() + from, cost.begin() + from + blocksPerSecond })
               / median ({ twinCost.begin() + from, twinCost.begin() + from + blocksPerSecond });
    };
    const double loud = relativeCost (0);
    size_t worst = 1;
    for (size_t second = 1; (second + 1) * blocksPerSecond <= cost.size(); ++second)
        if (relativeCost (second) > relativeCost (worst))
            worst = second;
    EXPECT_LT (relativeCost (worst), 1.5 * loud)
        << "second " << worst << " of the tail costs " << relativeCost (worst)
        << " times a loud block against " << loud << " in the first second";
}

INSTANTIATE_TEST_SUITE_P (Engines, ReliabilityLongRun, ::testing::Range (0, numEngines), engineName);

} // namespace SOLMIRA_TEST_UNIT
