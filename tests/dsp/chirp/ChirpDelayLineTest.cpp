#include "dsp/chirp/ChirpDelayLine.h"
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace
{
// A random table like the engine's, from a fixed seed so failures replay.
std::vector<float> makeNoiseTable (unsigned seed = 1234)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (0.0f, 1.0f);
    std::vector<float> table (ChirpDelayLine::noiseTableSize);
    for (auto& v : table)
        v = dist (rng);
    return table;
}

std::unique_ptr<ChirpDelayLine> makeLine (const std::vector<float>& table, int start = 0)
{
    auto line = std::make_unique<ChirpDelayLine>();
    line->setNoiseTable (table.data());
    line->setNoiseStart (start);
    line->reset();
    return line;
}
} // namespace

TEST (ChirpDelayLine, SplitPrimeLengthsRoundsAndRaisesToPrimes)
{
    struct Case { int length; float x; int a; int b; int offset; };
    const float springRatio44 = 44100.0f * 0.5f / 4350.0f;
    const float springRatio48 = 48000.0f * 0.5f / 4350.0f;
    const Case cases[] = {
        { 1000, 200.0f, 211, 211, 587 },
        { 2557, springRatio44, 521, 5, 2039 }, // the spring engine's A low loop at 44.1 kHz
        { 1117, 5.0f, 223, 5, 907 },           // and its A high loop
        { 2789, springRatio48, 563, 7, 2221 }, // A low at 48 kHz: 5.517 rounds to 6
        { 1000, 2.5f, 211, 2, 787 },           // 2.5 goes to the even neighbour 2
    };
    auto line = std::make_unique<ChirpDelayLine>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.length << ", " << c.x);
        line->splitPrimeLengths (c.length, c.x);
        EXPECT_EQ (line->getLength(), c.length);
        EXPECT_EQ (line->getTapA(), c.a);
        EXPECT_EQ (line->getTapB(), c.b);
        EXPECT_EQ (line->getTapOffset(), c.offset);
    }
}

// A = B = 211, P = 587: the first tap folds a copy A samples ahead of the
// main arrival; the second shows only once the delay reaches A + B + P.
TEST (ChirpDelayLine, ImpulseArrivesWithItsFoldedBackCopies)
{
    struct Arrival { int at; double value; };
    struct Case { float modIn; std::vector<Arrival> arrivals; };
    const Case cases[] = {
        { 0.0f, { { 789, 0.1 }, { 1000, 1.0 } } },
        // The A and B copies coincide because A = B: 0.1 + 0.2 at 798.
        { 1.0f, { { 587, 0.02 }, { 798, 0.3 }, { 1009, 1.0 } } },
    };
    const auto table = makeNoiseTable();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.modIn);
        auto stereo = makeLine (table, 777);
        auto mono = makeLine (table, 777);
        for (auto* line : { stereo.get(), mono.get() })
        {
            line->splitPrimeLengths (1000, 200.0f);
            line->setTapGainA (0.1f);
            line->setTapGainB (0.2f);
            line->setModulationDepth (0.0f); // the random walk then moves nothing
            line->setModulationInputGain (9.0f);
        }

        size_t next = 0;
        for (int i = 0; i < 1200; ++i)
        {
            double l = i == 0 ? 1.0 : 0.0, r = i == 0 ? -2.0 : 0.0, m = l;
            stereo->processModulatedStereo (l, r, c.modIn);
            mono->processModulatedMono (m, c.modIn);
            double expected = 0.0;
            if (next < c.arrivals.size() && c.arrivals[next].at == i)
                expected = c.arrivals[next++].value;
            ASSERT_NEAR (l, expected, 1e-7) << "sample " << i;
            ASSERT_EQ (r, -2.0 * l) << "sample " << i;
            ASSERT_EQ (m, l) << "sample " << i;
        }
    }
}

// Table zero except entry 0, start 20 entries before the end: the walk must
// reach entry 0 on the 21st step, which shows as a jump of the read delay.
TEST (ChirpDelayLine, NoiseWalkWrapsFromTheLastEntryToTheFirst)
{
    std::vector<float> table (ChirpDelayLine::noiseTableSize, 0.0f);
    table[0] = 1.0f;
    auto line = makeLine (table, ChirpDelayLine::noiseTableSize - 21);
    line->splitPrimeLengths (10, 1.0f);
    line->setTapGainA (0.0f);
    line->setTapGainB (0.0f);
    line->setModulationDepth (10.0f);

    // A ramp input turns each output into n - D, so the delay can be read off.
    std::vector<double> delay;
    for (int n = 0; n < 24; ++n)
    {
        double s = (double) n;
        line->processMonoSample (s);
        delay.push_back ((double) n - s);
    }
    for (int n = 12; n < 20; ++n)
        EXPECT_EQ (delay[(size_t) n], 10.0) << "step " << n;
    EXPECT_NEAR (delay[20], 10.0 + 10.0 * 0.07, 1e-5);
    EXPECT_NEAR (delay[21], 10.0 + 10.0 * 0.07 * 0.93, 1e-5);
    EXPECT_NEAR (delay[22], 10.0 + 10.0 * 0.07 * 0.93 * 0.93, 1e-5);
}

TEST (ChirpDelayLine, ModulationRepeatsIdenticallyAfterEveryReset)
{
    const auto table = makeNoiseTable();
    auto line = makeLine (table, 40000);
    auto still = makeLine (table, 40000);
    for (auto* l : { line.get(), still.get() })
    {
        l->splitPrimeLengths (40, 5.0f); // short, so the walk's start shows in the output
        l->setModulationInputGain (13.0f);
    }
    line->setModulationDepth (6.0f);
    still->setModulationDepth (0.0f);

    std::mt19937 rng (99);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> in (6000);
    for (auto& v : in)
        v = dist (rng);

    const auto run = [&] (ChirpDelayLine& l)
    {
        std::vector<double> out;
        for (size_t i = 0; i < in.size(); ++i)
        {
            double a = in[i], b = -in[i];
            l.processModulatedStereo (a, b, (float) std::sin (0.001 * (double) i));
            out.push_back (a);
        }
        return out;
    };

    const auto first = run (*line);
    line->reset();
    const auto second = run (*line);
    line->reset();
    const auto third = run (*line);
    EXPECT_EQ (first, second);
    EXPECT_EQ (first, third);
    EXPECT_NE (first, run (*still)); // the walk really moved the read position

    // The walk moves the read position only: silence stays exactly silent.
    line->reset();
    for (int i = 0; i < 4000; ++i)
    {
        double a = 0.0, b = 0.0;
        line->processModulatedStereo (a, b, 0.5f);
        ASSERT_EQ (a, 0.0);
        ASSERT_EQ (b, 0.0);
    }
}

// Reading a run of samples ahead of their stores (as the spring engine's
// chunked core does) must give processModulated's outputs exactly while the
// run is no longer than the read-ahead limit, also with a modulation input
// swinging the read position down to its nearest. Where the lengths leave the
// memory no room the limit is zero.
TEST (ChirpDelayLine, ReadingAheadOfTheStoresWithinTheLimitGivesTheSameOutputs)
{
    const auto table = makeNoiseTable();
    struct Case { int length; float x, depth, modulationGain; };
    const Case cases[] = { { 2557, 5.07f, 6.0f, 13.0f }, { 211, 1.0f, 1.5f, 6.5f }, { 40, 5.0f, 0.0f, 13.0f } };
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        auto plain = makeLine (table, 777);
        auto ahead = makeLine (table, 777);
        for (auto* l : { plain.get(), ahead.get() })
        {
            l->splitPrimeLengths (c.length, c.x);
            l->setModulationDepth (c.depth);
            l->setModulationInputGain (c.modulationGain);
            l->setTapGainA (0.3f); // strong fold-back, so a late store would show
            l->setTapGainB (0.4f);
        }
        const int limit = ahead->getReadAheadLimit (1.0f);
        ASSERT_GT (limit, 0);

        for (bool stereo : { true, false })
        {
            for (int start = 0, i = 0; start < 8000; start += limit)
            {
                const int run = std::min (limit, 8000 - start);
                std::vector<double> inLeft, inRight;
                for (int k = 0; k < run; ++k, ++i)
                {
                    const float modIn = (float) std::sin (0.01 * (double) i); // -1 to 1
                    inLeft.push_back (dist (rng));
                    inRight.push_back (dist (rng));
                    double l = inLeft.back(), r = inRight.back(), readL = 0.0, readR = 0.0;
                    if (stereo)
                    {
                        plain->processModulatedStereo (l, r, modIn);
                        ahead->readModulatedStereo (readL, readR, modIn);
                        ASSERT_EQ (readR, r) << "sample " << i;
                    }
                    else
                    {
                        plain->processModulatedMono (l, modIn);
                        ahead->readModulatedMono (readL, modIn);
                    }
                    ASSERT_EQ (readL, l) << "sample " << i << (stereo ? " stereo" : " mono");
                }
                for (int k = 0; k < run; ++k)
                {
                    if (stereo)
                        ahead->storeStereo (run - k, inLeft[(size_t) k], inRight[(size_t) k]);
                    else
                        ahead->storeMono (run - k, inLeft[(size_t) k]);
                }
            }
        }
    }

    auto line = makeLine (table);
    line->splitPrimeLengths (16300, 5.0f);
    line->setModulationInputGain (100.0f);
    EXPECT_EQ (line->getReadAheadLimit (1.0f), 0);
}
