#include "dsp/CpuFeatures.h"
#include "engines/RoomReverb.h"
#include "engines/ShimmerReverb.h"
#include "support/EngineTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace EngineTestSupport;

// The room and the shimmer run their tanks (and the room its input chain) by
// runs where the rate allows; the per-sample forms are the plain order of the
// same arithmetic and must agree with them bit for bit.

namespace
{
struct Form
{
    const char* name;
    float stereoOn;
    bool mono;     // every block mono
    bool mixForms; // every third block mono
    bool toggle;   // StereoOn flipped now and then, which clears the tank
};

const Form allForms[] = {
    { "StereoOn off", 0.0f, false, false, false }, { "StereoOn on", 1.0f, false, false, false },
    { "mono", 0.0f, true, false, false },          { "mono blocks between", 1.0f, false, true, false },
    { "StereoOn toggled", 0.0f, false, false, true },
};

/** Renders noise through a prepared engine in blocks of changing length
    (including 1, one past a run and a prime), with Reverb and Tone automated
    between blocks; both channels one after the other. */
template <typename Engine>
std::vector<float> render (Engine& e, float fs, const Form& form)
{
    Settings s;
    s.stereoOn = form.stereoOn;
    s.reverb = 0.8f;
    s.dryLevel = 0.3f;
    prepare (e, fs, 512, s);

    const int length = std::max ((int) (fs * 0.25f), 4000);
    auto left = noise (length, 31u, 0.7f), right = noise (length, 32u, 0.7f);
    static constexpr int blockSizes[] = { 512, 37, 1, 200, 129, 64, 65 };
    int block = 0;
    for (int pos = 0; pos < length; ++block)
    {
        const int n = std::min (blockSizes[block % 7], length - pos);
        if (block % 5 == 4)
        {
            e.setParameter (2, (float) (block % 11) / 10.0f);
            e.parameterChanged (2);
            e.setParameter (3, (float) (block % 7) / 6.0f);
            e.parameterChanged (3);
        }
        if (form.toggle && block % 9 == 8)
        {
            e.setParameter (1, e.isStereoOn() ? 0.0f : 1.0f);
            e.parameterChanged (1);
        }
        if (form.mono || (form.mixForms && block % 3 == 1))
            e.processMono (left.data() + pos, n);
        else
            e.processStereo (left.data() + pos, right.data() + pos, n);
        pos += n;
    }
    if (! form.mono)
        left.insert (left.end(), right.begin(), right.end());
    return left;
}

long firstMismatch (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return (long) i;
    return -1;
}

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

            const auto a = render (*runs, fs, form);
            std::vector<float> b;
            {
                const CpuFeatures::ScopedBaseline scope (baseline);
                b = render (*plain, fs, form);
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
