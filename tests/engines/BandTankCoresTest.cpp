#include "dsp/base/CpuFeatures.h"
#include "engines/RoomReverb.h"
#include "engines/ShimmerReverb.h"
#include "tests/engines/TankCoresFixtures.h"
#include "tests/support/EngineTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace EngineTestSupport;

// The room and the shimmer run their tanks (and the room its input chain) by
// runs where the rate allows; the per-sample forms are the plain order of the
// same arithmetic and must agree with them bit for bit.

namespace
{
using namespace TankCoresFixtures;

/** The tank's blocks report the same last step and positions. */
template <typename Engine>
void expectSameTankState (const Engine& a, const Engine& b)
{
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (a.getModAllpass (k).getWriteIndex(), b.getModAllpass (k).getWriteIndex());
        EXPECT_EQ (a.getModAllpass (k).getReadPosition(), b.getModAllpass (k).getReadPosition());
        EXPECT_EQ (a.getModAllpass (k).getLastDelayed(), b.getModAllpass (k).getLastDelayed());
        EXPECT_EQ (a.getModAllpass (k).getLastOutput(), b.getModAllpass (k).getLastOutput());
        EXPECT_EQ (a.getTankAllpass (k).getWriteIndex(), b.getTankAllpass (k).getWriteIndex());
        EXPECT_EQ (a.getTankAllpass (k).getLastDelayed(), b.getTankAllpass (k).getLastDelayed());
        EXPECT_EQ (a.getTankAllpass (k).getLastOutput(), b.getTankAllpass (k).getLastOutput());
        EXPECT_EQ (a.getTankDelay (k).getWriteIndex(), b.getTankDelay (k).getWriteIndex());
        EXPECT_EQ (a.getTankDelay (k).getLastRead(), b.getTankDelay (k).getLastRead());
    }
}

void expectSameInputState (const RoomReverb& a, const RoomReverb& b)
{
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        for (const auto* x : { &a.getDiffuserA (k), &a.getDiffuserB (k) })
        {
            const auto* y = x == &a.getDiffuserA (k) ? &b.getDiffuserA (k) : &b.getDiffuserB (k);
            EXPECT_EQ (x->getWriteIndex(), y->getWriteIndex());
            EXPECT_EQ (x->getLastDelayed(), y->getLastDelayed());
            EXPECT_EQ (x->getLastOutput(), y->getLastOutput());
        }
    }
    EXPECT_EQ (a.getEarlyDelay().getWriteIndex(), b.getEarlyDelay().getWriteIndex());
    EXPECT_EQ (a.getEarlyDelay().getLastRead(), b.getEarlyDelay().getLastRead());
}

void expectSameInputState (const ShimmerReverb& a, const ShimmerReverb& b)
{
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (a.getDiffuser (k).getWriteIndex(), b.getDiffuser (k).getWriteIndex());
        EXPECT_EQ (a.getDiffuser (k).getLastDelayed(), b.getDiffuser (k).getLastDelayed());
        EXPECT_EQ (a.getDiffuser (k).getLastOutput(), b.getDiffuser (k).getLastOutput());
    }
}

/** Renders every form at each rate with the two engines the setup makes
    (the second under `baseline` when given) and compares them. */
template <typename Engine, typename Setup>
void expectSameRenders (std::initializer_list<float> rates, Setup&& setup, bool baseline)
{
    for (float fs : rates)
        for (const auto& form : allForms)
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, " << form.name);
            auto runs = std::make_unique<Engine>();
            auto plain = std::make_unique<Engine>();
            setup (*plain);

            const auto a = render (*runs, fs, form, 31u);
            std::vector<float> b;
            {
                const CpuFeatures::ScopedBaseline scope (baseline);
                b = render (*plain, fs, form, 31u);
            }
            ASSERT_EQ (a.size(), b.size());
            EXPECT_EQ (firstMismatch (a, b), -1);
            EXPECT_GT (peak (a), 0.1f);
            expectSameTankState (*runs, *plain);
            expectSameInputState (*runs, *plain);
        }
}

template <typename Engine>
class BandTankCores : public testing::Test
{
};

using Engines = testing::Types<RoomReverb, ShimmerReverb>;
TYPED_TEST_SUITE (BandTankCores, Engines);
} // namespace

// At every rate (at the lowest the shortest delay, not the run's maximum,
// limits a run), in
// every form, with the oscillators modulating, across block edges, parameter
// changes and the tank clearing of a StereoOn change.
TYPED_TEST (BandTankCores, RunByRunTankMatchesThePerSampleTankBitForBit)
{
    expectSameRenders<TypeParam> ({ 300.0f, 1000.0f, 8000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f },
                                  [] (TypeParam& e) { e.setPerSampleTank (true); }, false);

    // The rates above do take both run limits and the per-sample fallback.
    auto engine = std::make_unique<TypeParam>();
    engine->setSampleRate (48000.0f);
    EXPECT_EQ (engine->getRunLength(), BandTankRuns::maxRun);
    engine->setSampleRate (300.0f);
    EXPECT_GT (engine->getRunLength(), 1);
    EXPECT_LT (engine->getRunLength(), BandTankRuns::maxRun);
}

// Where the processor runs AVX, the stages go four samples per vector; the
// two-sample kernels stay for other processors and are the reference.
TYPED_TEST (BandTankCores, FourSampleRunsMatchTwoSampleRunsBitForBit)
{
    if (! CpuFeatures::cpuHasAvx())
        GTEST_SKIP() << "no AVX kernels here";

    expectSameRenders<TypeParam> ({ 1000.0f, 44100.0f, 96000.0f, 192000.0f }, [] (TypeParam&) {}, true);
    auto engine = std::make_unique<TypeParam>();
    engine->setSampleRate (44100.0f);
    EXPECT_TRUE (engine->hasWideRuns());
}
