#include "dsp/CpuFeatures.h"
#include "CoreForms.h"
#include "engines/PlateReverb3.h"
#include "support/EngineTestSupport.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace EngineTestSupport;

namespace
{
using namespace CoreForms;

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
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, " << form.name);
            auto runs = std::make_unique<PlateReverb3>();
            auto plain = std::make_unique<PlateReverb3>();
            plain->setPerSampleTank (true);

            const auto a = render (*runs, fs, form, 21u);
            const auto b = render (*plain, fs, form, 21u);
            ASSERT_EQ (a.size(), b.size());
            EXPECT_EQ (firstMismatch (a, b), -1);
            EXPECT_GT (peak (a), 0.1f);
            expectSameBlockState (*runs, *plain);
            factors.insert (runs->getDecimationFactor());
        }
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
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, " << form.name);
            auto wide = std::make_unique<PlateReverb3>();
            auto narrow = std::make_unique<PlateReverb3>();
            const auto a = render (*wide, fs, form, 21u);
            EXPECT_TRUE (wide->hasWideRuns());
            std::vector<float> b;
            {
                const CpuFeatures::ScopedBaseline baseline;
                b = render (*narrow, fs, form, 21u);
            }
            ASSERT_EQ (a.size(), b.size());
            EXPECT_EQ (firstMismatch (a, b), -1);
            EXPECT_GT (peak (a), 0.1f);
            expectSameBlockState (*wide, *narrow);
        }
}
