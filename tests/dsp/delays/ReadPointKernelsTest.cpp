#include "dsp/base/CpuFeatures.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include <cmath>
#include <cstring>
#include <iterator>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace
{
struct Points
{
    std::vector<int> index, nextIndex;
    std::vector<double> frac, rest;
    float position = -1.0f;

    explicit Points (int n) : index ((size_t) n, -1), nextIndex ((size_t) n, -1), frac ((size_t) n, -1.0), rest ((size_t) n, -1.0) {}

    bool operator== (const Points& o) const
    {
        return index == o.index && nextIndex == o.nextIndex && frac == o.frac && rest == o.rest
            && std::memcmp (&position, &o.position, sizeof (float)) == 0;
    }
};

/** A filter of `length` entries pulled by up to `depth`, its write position moved to `start`. */
void prepareAt (ModDelayingAllpassFilterS& f, int length, int depth, int start)
{
    f.setSampleRate (48000.0f);
    f.setLength (length, depth);
    f.setGain (0.6f);
    for (int i = 0; i < start; ++i)
    {
        double x = 0.0;
        f.processModulatedMono (x, 0.5f);
    }
}

Points find (int length, int depth, int start, const std::vector<float>& mods)
{
    ModDelayingAllpassFilterS f;
    prepareAt (f, length, depth, start);
    Points p ((int) mods.size());
    f.findReadPoints (mods.data(), (int) mods.size(), p.index.data(), p.nextIndex.data(), p.frac.data(), p.rest.data());
    p.position = f.getReadPosition();
    return p;
}
} // namespace

// Where the processor runs AVX the read points of a run are found four steps
// per vector; they must be the scalar loop's to the bit: clamped and NaN
// controls, the wrap of the write position inside the run, reads past the
// memory's end, runs of every length around a vector, and the last position.
TEST (ReadPointKernels, FourStepsPerVectorFindTheScalarReadPoints)
{
#if ! SOLMIRA_USE_AVX_KERNELS
    GTEST_SKIP() << "this build has no AVX kernels";
#else
    if (! CpuFeatures::cpuHasAvx())
        GTEST_SKIP() << "this processor runs no AVX";

    std::mt19937 rng (4711u);
    std::uniform_real_distribution<float> control (-0.25f, 1.25f);
    const float special[] = { std::numeric_limits<float>::quiet_NaN(), -0.0f, 0.0f, 1.0f,
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.99999994f };

    struct Case
    {
        int length, depth, start;
    };
    // Wrapping inside the run, reads wrapping past the end, a depth of 0, and a tiny memory.
    const Case cases[] = { { 863, 52, 850 }, { 1777, 52, 1700 }, { 521, 0, 3 }, { 7, 2, 5 }, { 3769, 104, 0 } };
    for (const auto& c : cases)
        for (int n = 1; n <= 40; ++n)
        {
            SCOPED_TRACE (testing::Message() << "length " << c.length << ", depth " << c.depth << ", run of " << n);
            std::vector<float> mods ((size_t) n);
            for (int i = 0; i < n; ++i)
                mods[(size_t) i] = i % 5 == 3 ? special[(size_t) (i / 5) % std::size (special)] : control (rng);

            const Points wide = find (c.length, c.depth, c.start, mods);
            Points narrow (n);
            {
                const CpuFeatures::ScopedBaseline baseline;
                narrow = find (c.length, c.depth, c.start, mods);
            }
            EXPECT_TRUE (wide == narrow);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_GE (wide.index[(size_t) i], 0);
                ASSERT_LT (wide.index[(size_t) i], c.length);
                ASSERT_GE (wide.frac[(size_t) i], 0.0);
                ASSERT_LT (wide.frac[(size_t) i], 1.0);
            }
        }
#endif
}
