/*
 * Tests small DSP helpers against tables of values. SampleRateBands maps a sample rate to a band
 * and a ramp length, and the checks sit on each edge and just below it. The prime helpers cover
 * negative, zero and one inputs. A probe block records the order of the lifecycle calls, and
 * GainRamp checks that a target change is reached exactly at the end of the ramp.
 */
#include "dsp/base/DspBase.h"
#include "dsp/base/Primes.h"
#include "dsp/base/SampleRateBands.h"
#include "dsp/gain/GainRamp.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
struct RateCase
{
    float fs;
    int band;
    int rampLength;
};

// Every edge belongs to the band above it; the ramp's third edge is 136000, not 136200.
const RateCase rateCases[] = {
    { 1.0f, 0, 1024 },         { 22050.0f, 0, 1024 },     { 23024.999f, 0, 1024 },
    { 23025.0f, 1, 1024 },     { 34049.996f, 1, 1024 },   { 34050.0f, 2, 2048 },
    { 44100.0f, 2, 2048 },     { 45999.996f, 2, 2048 },   { 46000.0f, 3, 2048 },
    { 48000.0f, 3, 2048 },     { 67999.992f, 3, 2048 },   { 68000.0f, 4, 4096 },
    { 88200.0f, 4, 4096 },     { 92000.0f, 5, 4096 },     { 96000.0f, 5, 4096 },
    { 135999.98f, 5, 4096 },   { 136000.0f, 5, 8192 },    { 136100.0f, 5, 8192 },
    { 136200.0f, 6, 8192 },    { 176400.0f, 6, 8192 },    { 184200.0f, 7, 8192 },
    { 192000.0f, 7, 8192 },    { 384000.0f, 7, 8192 },
};
} // namespace

TEST (SampleRateBands, BandsAndRampLengthsSwitchAtTheirEdges)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (c.fs);
        EXPECT_EQ (SampleRateBands::bandForRate (c.fs), c.band);
        EXPECT_EQ (SampleRateBands::rampLengthForRate (c.fs), c.rampLength);
    }
}

TEST (SampleRateBands, NotANumberTakesTheLastBandAndLongestRamp)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails every comparison, so it takes the last band and the longest ramp.
    EXPECT_EQ (SampleRateBands::bandForRate (nan), 7);
    EXPECT_EQ (SampleRateBands::rampLengthForRate (nan), 8192);
}

TEST (Primes, TrialDivisionRulesIncludingSmallAndNegativeValues)
{
    struct Case { int n; bool prime; int next; int prev; };
    // The table expects -7, 0 and 1 to count as prime, and then next and prev return their input.
    // For 2556, the nearest primes above and below are 2557 and 2551.
    const Case cases[] = {
        { -7, true, -7, -7 }, { 0, true, 0, 0 }, { 1, true, 1, 1 }, { 2, true, 2, 2 },
        { 3, true, 3, 3 },    { 4, false, 5, 3 }, { 9, false, 11, 7 }, { 11, true, 11, 11 },
        { 25, false, 29, 23 }, { 2556, false, 2557, 2551 }, { 7919, true, 7919, 7919 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        EXPECT_EQ (isPrime (c.n), c.prime);
        EXPECT_EQ (nextPrime (c.n), c.next);
        EXPECT_EQ (prevPrime (c.n), c.prev);
    }
}

namespace
{
// Records the order of the virtual lifecycle calls.
class ProbeBlock final : public ModuleBase
{
public:
    void reset() override { calls += "r"; }
    void initialise() override { calls += "i"; }
    void processStereoSample (double&, double&) noexcept override {}
    void processMonoSample (double&) noexcept override {}
    std::string calls;
};
} // namespace

TEST (DspBase, LifecycleDispatchesThroughTheVirtualTable)
{
    ProbeBlock block;
    EXPECT_STREQ (block.getName(), "ModuleBase");
    EXPECT_EQ (block.getSampleRate(), 44100.0f);

    block.resetAndInit();
    block.forwardReset();
    // resetAndInit logs "ri" and forwardReset adds "r". Both reach the overrides through the base
    // class.
    EXPECT_EQ (block.calls, "rir");

    block.setSampleRate (96000.0f);
    EXPECT_EQ (block.getSampleRate(), 96000.0f);

    DspBase plain;
    EXPECT_STREQ (plain.getName(), "DspBase");
}

TEST (GainRamp, BufferRampStartsOnATargetChangeAndLandsExactly)
{
    GainRamp ramp;
    ramp.setSampleRate (44100.0f);
    ramp.setTarget (0.5f);
    std::vector<float> buffer (4096, 1.0f);
    // The first target is taken at once rather than ramped, so sample 0 is already 0.5.
    ramp.processMono (buffer.data(), 16); // first start jumps
    EXPECT_EQ (buffer[0], 0.5f);

    ramp.setTarget (1.5f);
    std::fill (buffer.begin(), buffer.end(), 1.0f);
    ramp.processMono (buffer.data(), 4096);
    // At 44100 the ramp lasts 2048 samples, so each step adds 1.0 / 2048. Sample 0 is 0.5 +
    // 1/2048, sample 2047 lands on 1.5 exactly, and the ramp holds there.
    EXPECT_NEAR (buffer[0], 0.5f + 1.0f / 2048.0f, 1e-6f);
    EXPECT_EQ (buffer[2047], 1.5f);
    EXPECT_EQ (buffer[4095], 1.5f);
}
