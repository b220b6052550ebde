#include "dsp/base/CpuFeatures.h"
#include "engines/PlateReverb3.h"
#include "tests/engines/TankCoresFixtures.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace TankCoresFixtures;

namespace
{
/** What the blocks report about their last step must agree too. */
void expectSameBlockState (const PlateReverb3& a, const PlateReverb3& b)
{
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (a.getModAllpass (k).getWriteIndex(), b.getModAllpass (k).getWriteIndex()) << k;
        EXPECT_EQ (a.getModAllpass (k).getReadPosition(), b.getModAllpass (k).getReadPosition()) << k;
        EXPECT_EQ (a.getModAllpass (k).getLastDelayed(), b.getModAllpass (k).getLastDelayed()) << k;
        EXPECT_EQ (a.getModAllpass (k).getLastOutput(), b.getModAllpass (k).getLastOutput()) << k;
        EXPECT_EQ (a.getTankDelay (k).getWriteIndex(), b.getTankDelay (k).getWriteIndex()) << k;
        EXPECT_EQ (a.getTankDelay (k).getLastRead(), b.getTankDelay (k).getLastRead()) << k;
    }
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (a.getDiffuser (k).getWriteIndex(), b.getDiffuser (k).getWriteIndex()) << k;
        EXPECT_EQ (a.getDiffuser (k).getLastDelayed(), b.getDiffuser (k).getLastDelayed()) << k;
        EXPECT_EQ (a.getDiffuser (k).getLastOutput(), b.getDiffuser (k).getLastOutput()) << k;
    }
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (a.getTankAllpass (k).getWriteIndex(), b.getTankAllpass (k).getWriteIndex()) << k;
        EXPECT_EQ (a.getTankAllpass (k).getLastDelayed(), b.getTankAllpass (k).getLastDelayed()) << k;
        EXPECT_EQ (a.getTankAllpass (k).getLastOutput(), b.getTankAllpass (k).getLastOutput()) << k;
    }
}
} // namespace

// The input diffusers run one after the other over a chunk, and the tank
// stage by stage over runs of samples, two samples per vector; the
// per-sample order is the plain form of the same arithmetic. They must
// agree bit for bit at every rate (every chirp decimation factor; below about
// 2000 Hz the shortest tank delay, not the chunk, limits a run, and at 300 Hz
// the tank is too small for runs), in every form, with the oscillators
// modulating, across block edges, parameter changes and the tank clearing of
// a StereoOn change.
TEST (PlateReverb3Cores, RunByRunTankMatchesThePerSampleTankBitForBit)
{
    std::set<int> factors;
    for (float fs : { 300.0f, 1000.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (const auto& form : allForms)
            factors.insert (expectSameAsReference<PlateReverb3> (fs, form, Reference::perSample, expectSameBlockState)
                                ->getDecimationFactor());
    EXPECT_EQ (factors, (std::set<int> { 1, 2, 4, 8 }));

    // The rates above do take both run limits and the per-sample fallback.
    auto plate = std::make_unique<PlateReverb3>();
    plate->setSampleRate (1000.0f);
    EXPECT_GT (plate->getRunLength(), 1);
    EXPECT_EQ (plate->getRunLength(), plate->getTankDelay (0).getLength());
    plate->setSampleRate (300.0f);
    EXPECT_EQ (plate->getRunLength(), 0);
    plate->setSampleRate (48000.0f);
    EXPECT_EQ (plate->getRunLength(), 64);
}

// Where the processor runs AVX, the runs go four samples per vector; the
// two-sample kernels stay for other processors and are the reference, so the
// plate must render the same with either, in every form and at rates of every
// chirp decimation factor.
TEST (PlateReverb3Cores, FourSampleRunsMatchTwoSampleRunsBitForBit)
{
    if (! CpuFeatures::cpuHasAvx())
        GTEST_SKIP() << "no AVX kernels here";

    for (float fs : { 1000.0f, 44100.0f, 96000.0f, 192000.0f })
        for (const auto& form : allForms)
            EXPECT_TRUE (expectSameAsReference<PlateReverb3> (fs, form, Reference::portableKernels, expectSameBlockState)
                             ->hasWideRuns());
}
