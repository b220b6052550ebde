#include "dsp/base/CpuFeatures.h"
#include "dsp/kernels/HallRunKernels.h"
#include "dsp/kernels/HallRunKernelsAvx.h"
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
/** What a gliding section stretch reads and writes, filled with seeded noise;
    the read points lie in the part of the memory the run does not write. */
struct SectionData
{
    static constexpr int maxRun = 24;
    static constexpr int memorySize = 3 * maxRun;

    std::vector<double> heard, decay, feed, out, memory, frac, rest;
    std::vector<int> index, nextIndex;
    double lastDelayed = 0.0, lastOutput = 0.0;

    /** consecutive: the read points move on by one entry per step, as a slow
        oscillator moves them, but for a jump now and then. */
    SectionData (unsigned seed, bool consecutive)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> value (-1.0, 1.0);
        for (auto* v : { &heard, &decay, &feed, &out, &frac })
            for (int i = 0; i < maxRun; ++i)
                v->push_back (value (rng));
        for (int i = 0; i < memorySize; ++i)
            memory.push_back (value (rng));
        std::uniform_int_distribution<int> at (maxRun, memorySize - 1);
        for (int i = 0; i < maxRun; ++i)
        {
            frac[(size_t) i] = 0.5 * (frac[(size_t) i] + 1.0);
            rest.push_back (1.0 - frac[(size_t) i]);
            index.push_back (consecutive ? maxRun + i + (i % 7 == 5 ? 1 : 0) : at (rng));
            nextIndex.push_back (index.back() + 1 < memorySize ? index.back() + 1 : maxRun);
        }
    }

    TankRunKernels::ReadPoints points() const { return { index.data(), nextIndex.data(), frac.data(), rest.data() }; }

    bool operator== (const SectionData& o) const
    {
        return out == o.out && memory == o.memory && lastDelayed == o.lastDelayed && lastOutput == o.lastOutput;
    }
};
} // namespace

// The four-sample section kernel must give exactly the two-sample one's values
// for every run length (whole vectors, the single steps after them, runs
// shorter than one vector) and leave the same last step for the read-outs.
TEST (HallRunKernels, FourSampleSectionMatchesTheTwoSampleSectionBitForBit)
{
#if ! SOLMIRA_USE_AVX_KERNELS
    GTEST_SKIP() << "this build has no AVX kernels";
#else
    if (! CpuFeatures::cpuHasAvx())
        GTEST_SKIP() << "this processor runs no AVX";

    for (bool consecutive : { false, true })
        for (int n = 0; n <= SectionData::maxRun; ++n)
        {
            SCOPED_TRACE (testing::Message() << "run of " << n << (consecutive ? ", consecutive read points" : ""));
            SectionData a ((unsigned) n + 1, consecutive), b ((unsigned) n + 1, consecutive);
            const double g = 0.75;
            HallRunKernels::glidingModStretch (a.heard.data(), a.decay.data(), a.feed.data(), a.out.data(), n, a.memory.data(),
                                               a.memory.data(), a.points(), g, a.lastDelayed, a.lastOutput);
            HallRunKernelsAvx::glidingModStretch (b.heard.data(), b.decay.data(), b.feed.data(), b.out.data(), n, b.memory.data(),
                                                  b.memory.data(), b.points(), g, b.lastDelayed, b.lastOutput);
            EXPECT_TRUE (a == b);
            if (n > 0)
            {
                EXPECT_NE (a.out, SectionData ((unsigned) n + 1, consecutive).out) << "the run wrote nothing";
                EXPECT_EQ (a.lastOutput, a.out[(size_t) n - 1]);
            }
        }
#endif
}
