#include "dsp/base/CpuFeatures.h"
#include "dsp/kernels/TankRunKernels.h"
#include "dsp/kernels/TankRunKernelsAvx.h"
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
/** Everything a stage stretch reads and writes, filled with seeded noise;
    the read points lie in the part of the modulated memory the run does not
    write, as the engine guarantees. */
struct StageData
{
    static constexpr int maxRun = 24;
    static constexpr int memorySize = 3 * maxRun;

    std::vector<double> heard, feed, out, modMemory, slots1, slots2, frac, rest;
    std::vector<int> index, nextIndex;
    double last[6] {};

    explicit StageData (unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> value (-1.0, 1.0);
        auto fill = [&] (std::vector<double>& v, int n)
        {
            v.resize ((size_t) n);
            for (auto& x : v)
                x = value (rng);
        };
        fill (heard, maxRun);
        fill (feed, maxRun);
        fill (out, maxRun);
        fill (modMemory, memorySize);
        fill (slots1, maxRun);
        fill (slots2, maxRun);
        fill (frac, maxRun);
        rest.resize (frac.size());
        for (size_t i = 0; i < frac.size(); ++i)
        {
            frac[i] = 0.5 * (frac[i] + 1.0);
            rest[i] = 1.0 - frac[i];
        }
        std::uniform_int_distribution<int> at (maxRun, memorySize - 1);
        for (int i = 0; i < maxRun; ++i)
        {
            index.push_back (at (rng));
            nextIndex.push_back (index.back() + 1 < memorySize ? index.back() + 1 : maxRun);
        }
    }

    TankRunKernels::ReadPoints points() const { return { index.data(), nextIndex.data(), frac.data(), rest.data() }; }

    bool operator== (const StageData& o) const
    {
        return out == o.out && modMemory == o.modMemory && slots1 == o.slots1 && slots2 == o.slots2
            && std::equal (std::begin (last), std::end (last), std::begin (o.last));
    }
};
} // namespace

// The four-sample kernels must give exactly the two-sample kernels' values
// for every run length (whole vectors, the single steps after them, runs
// shorter than one vector) and leave the same last step for the read-outs.
TEST (TankRunKernels, FourSampleKernelsMatchTheTwoSampleKernelsBitForBit)
{
#if ! SOLMIRA_USE_AVX_KERNELS
    GTEST_SKIP() << "this build has no AVX kernels";
#else
    if (! CpuFeatures::cpuHasAvx())
        GTEST_SKIP() << "this processor runs no AVX";

    for (int n = 0; n <= StageData::maxRun; ++n)
    {
        SCOPED_TRACE (testing::Message() << "run of " << n);
        StageData a ((unsigned) n + 1), b ((unsigned) n + 1);
        const double d = 0.7, gm = 0.6, g1 = -0.55, g2 = 0.65;
        TankRunKernels::stageStretch (a.heard.data(), a.feed.data(), d, a.out.data(), n, a.modMemory.data(), a.modMemory.data(),
                                      a.points(), gm, a.slots1.data(), g1, a.slots2.data(), g2, a.last);
        TankRunKernelsAvx::stageStretch (b.heard.data(), b.feed.data(), d, b.out.data(), n, b.modMemory.data(), b.modMemory.data(),
                                         b.points(), gm, b.slots1.data(), g1, b.slots2.data(), g2, b.last);
        EXPECT_TRUE (a == b);
        if (n > 0)
        {
            EXPECT_NE (a.out, StageData ((unsigned) n + 1).out) << "the run wrote nothing";
        }

        // Sums from an odd start, so the vectors are not aligned either.
        std::vector<double> sumsA (a.heard.begin(), a.heard.end()), sumsB = sumsA;
        const int from = n > 1 ? 1 : 0;
        TankRunKernels::addWeighted (sumsA.data() + from, a.feed.data(), n - from, 1.2);
        TankRunKernelsAvx::addWeighted (sumsB.data() + from, b.feed.data(), n - from, 1.2);
        EXPECT_EQ (sumsA, sumsB);

        double lastA = 0.0, lastB = 0.0;
        TankRunKernels::allpassStretch (a.slots1.data(), a.feed.data(), n, 0.65, lastA);
        TankRunKernelsAvx::allpassStretch (b.slots1.data(), b.feed.data(), n, 0.65, lastB);
        EXPECT_EQ (a.slots1, b.slots1);
        EXPECT_EQ (a.feed, b.feed);
        EXPECT_EQ (lastA, lastB);
    }
#endif
}
