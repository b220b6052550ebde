#include "dsp/base/CpuFeatures.h"
#include "engines/ConcertHallReverb.h"
#include "tests/engines/TankCoresFixtures.h"
#include <gtest/gtest.h>
#include <memory>

using namespace TankCoresFixtures;

namespace
{
/** What the blocks report about their last step must agree too. */
void expectSameBlockState (const ConcertHallReverb& a, const ConcertHallReverb& b)
{
    for (int k = 1; k <= ConcertHallReverb::numAllpasses; ++k)
    {
        EXPECT_EQ (a.getAllpass (k).getWriteIndex(), b.getAllpass (k).getWriteIndex()) << k;
        EXPECT_EQ (a.getAllpass (k).getLastDelayed(), b.getAllpass (k).getLastDelayed()) << k;
        EXPECT_EQ (a.getAllpass (k).getLastOutput(), b.getAllpass (k).getLastOutput()) << k;
    }
    for (int k = 1; k <= ConcertHallReverb::numModAllpasses; ++k)
    {
        EXPECT_EQ (a.getModAllpass (k).getWriteIndex(), b.getModAllpass (k).getWriteIndex()) << k;
        EXPECT_EQ (a.getModAllpass (k).getReadPosition(), b.getModAllpass (k).getReadPosition()) << k;
        EXPECT_EQ (a.getModAllpass (k).getLastDelayed(), b.getModAllpass (k).getLastDelayed()) << k;
        EXPECT_EQ (a.getModAllpass (k).getLastOutput(), b.getModAllpass (k).getLastOutput()) << k;
    }
    for (int k = 1; k <= ConcertHallReverb::numDelays; ++k)
    {
        EXPECT_EQ (a.getDelay (k).getWriteIndex(), b.getDelay (k).getWriteIndex()) << k;
        EXPECT_EQ (a.getDelay (k).getLastRead(), b.getDelay (k).getLastRead()) << k;
    }
    EXPECT_EQ (a.getSmoothedDecay(), b.getSmoothedDecay());
}

int shortestDelay (const ConcertHallReverb& hall)
{
    int shortest = hall.getDelay (1).getLength();
    for (int k = 2; k <= ConcertHallReverb::numDelays; ++k)
        shortest = std::min (shortest, hall.getDelay (k).getLength());
    return shortest;
}
} // namespace

// The loop runs section by section over runs of samples, the one-poles
// stepping together and the allpasses two samples per vector; the per-sample
// loop is the plain form of the same arithmetic. They must agree bit for bit
// at every rate (below about 2000 Hz the shortest delay, not the chunk, limits
// a run, and at 2 Hz the loop is too small for runs), in every form, with the
// decay gliding and the oscillators modulating, across block edges, parameter
// changes and the clearing of a StereoOn change.
TEST (ConcertHallReverbCores, RunByRunLoopMatchesThePerSampleLoopBitForBit)
{
    for (float fs : { 2.0f, 300.0f, 1000.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (const auto& form : allForms)
            expectSameAsReference<ConcertHallReverb> (fs, form, Reference::perSample, expectSameBlockState);

    // The rates above do take both run limits and the per-sample fallback.
    auto hall = std::make_unique<ConcertHallReverb>();
    hall->setSampleRate (300.0f);
    EXPECT_GT (hall->getRunLength(), 1);
    EXPECT_EQ (hall->getRunLength(), shortestDelay (*hall));
    hall->setSampleRate (2.0f);
    EXPECT_EQ (hall->getRunLength(), 0);
    hall->setSampleRate (48000.0f);
    EXPECT_EQ (hall->getRunLength(), 64);
}

// Where the processor runs AVX, the modulated sections and the allpasses go
// four samples per vector; the two-sample kernels stay for other processors
// and are the reference, so the hall must render the same with either.
TEST (ConcertHallReverbCores, FourSampleRunsMatchTwoSampleRunsBitForBit)
{
    if (! CpuFeatures::cpuHasAvx())
        GTEST_SKIP() << "no AVX kernels here";

    for (float fs : { 1000.0f, 44100.0f, 96000.0f, 192000.0f })
        for (const auto& form : allForms)
            EXPECT_TRUE (expectSameAsReference<ConcertHallReverb> (fs, form, Reference::portableKernels, expectSameBlockState)
                             ->hasWideRuns());
}
