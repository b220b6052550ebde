#include "dsp/base/BlockMemory.h"
#include "dsp/base/CpuFeatures.h"
#include "dsp/chirp/ChirpLowDS.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

// The block steps take a vector kernel where the processor has one; it must
// give the portable code's results bit for bit, leave the same memory and
// parity behind, whatever the block lengths, spacing, section counts and the
// single steps in between.
namespace
{
struct Case
{
    const char* name;
    bool stereo, pair;
    int sections, secondSections;
    int stride;  // doubles from one step's sample(s) to the next
    int yOffset; // where the second cascade's samples start (pairs)
};

struct Rendered
{
    std::vector<double> out;
    std::vector<unsigned char> memory;
};

std::vector<unsigned char> memoryOf (ChirpLowDS& c)
{
    struct Copy final : MemoryVisitor
    {
        void visit (void* data, size_t bytes, bool&) noexcept override
        {
            const auto* p = static_cast<const unsigned char*> (data);
            bytesSeen.insert (bytesSeen.end(), p, p + bytes);
        }
        std::vector<unsigned char> bytesSeen;
    } copy;
    c.visitMemories (copy);
    return copy.bytesSeen;
}

// Block lengths 0..20 in a fixed shuffled order, then a long one.
std::vector<int> blockLengths()
{
    std::vector<int> lengths;
    for (int n = 0; n <= 20; ++n)
        lengths.push_back (n);
    std::shuffle (lengths.begin(), lengths.end(), std::mt19937 (99));
    lengths.push_back (157);
    lengths.push_back (5);
    return lengths;
}

Rendered render (const Case& c, bool baseline)
{
    const CpuFeatures::ScopedBaseline path (baseline);
    std::unique_ptr<ChirpLowDS> x = std::make_unique<ChirpLowDS>(), y = std::make_unique<ChirpLowDS>();
    x->setNumStages ((float) c.sections);
    y->setNumStages ((float) c.secondSections);
    x->setCoefficient (0.7f);
    y->setCoefficient (-0.777f);

    std::mt19937 rng (1234); // fixed seed: failures replay
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    Rendered run;

    // One single step on the first cascade alone, so a pair starts on different parities.
    double l = dist (rng), r = dist (rng);
    if (c.stereo)
        x->processStereoSample (l, r);
    else
        x->processMonoSample (l);
    run.out.push_back (l);
    run.out.push_back (r);

    int call = 0;
    for (int count : blockLengths())
    {
        std::vector<double> buffer ((size_t) (c.stride * count + c.yOffset + 4));
        for (auto& v : buffer)
            v = dist (rng);
        if (c.pair && c.stereo)
            ChirpLowDS::processStereoPairBlock (*x, buffer.data(), *y, buffer.data() + c.yOffset, count, c.stride);
        else if (c.pair)
            ChirpLowDS::processMonoPairBlock (*x, buffer.data(), *y, buffer.data() + c.yOffset, count, c.stride);
        else if (c.stereo)
            x->processStereoBlock (buffer.data(), count, c.stride);
        else
            x->processMonoBlock (buffer.data(), count, c.stride);
        run.out.insert (run.out.end(), buffer.begin(), buffer.end());

        // Every third call a single step between blocks, which flips the parity.
        if (++call % 3 == 0)
        {
            double s[4] = { dist (rng), dist (rng), dist (rng), dist (rng) };
            if (c.pair && c.stereo)
                ChirpLowDS::processStereoPair (*x, s[0], s[1], *y, s[2], s[3]);
            else if (c.pair)
                ChirpLowDS::processMonoPair (*x, s[0], *y, s[1]);
            else if (c.stereo)
                x->processStereoSample (s[0], s[1]);
            else
                x->processMonoSample (s[0]);
            run.out.insert (run.out.end(), s, s + 4);
        }
    }

    run.memory = memoryOf (*x);
    if (c.pair)
    {
        const auto second = memoryOf (*y);
        run.memory.insert (run.memory.end(), second.begin(), second.end());
    }
    return run;
}
} // namespace

TEST (ChirpCascadePaths, VectorKernelMatchesThePortableStepsBitForBit)
{
    if (! CpuFeatures::cpuHasAvx())
        GTEST_SKIP() << "this processor has no vector kernel to compare";

    std::vector<Case> cases;
    for (int sections : { 1, 2, 3, 7, 100, 110 })
    {
        cases.push_back ({ "stereo", true, false, sections, sections, 2, 0 });
        cases.push_back ({ "stereo, spaced", true, false, sections, sections, 6, 0 });
        cases.push_back ({ "mono", false, false, sections, sections, 1, 0 });
        cases.push_back ({ "mono, spaced", false, false, sections, sections, 3, 0 });
        cases.push_back ({ "stereo pair, rows of four", true, true, sections, sections, 4, 2 });
        cases.push_back ({ "stereo pair, apart", true, true, sections, sections, 2, 2000 });
        cases.push_back ({ "mono pair, rows of four", false, true, sections, sections, 4, 1 });
        cases.push_back ({ "mono pair, apart", false, true, sections, sections, 1, 1000 });
    }
    // Pairs of different lengths run one cascade after the other.
    cases.push_back ({ "stereo pair, 100 and 60 sections", true, true, 100, 60, 4, 2 });
    cases.push_back ({ "mono pair, 100 and 60 sections", false, true, 100, 60, 4, 1 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.name << ", " << c.sections << " sections");
        const Rendered vector = render (c, false);
        const Rendered portable = render (c, true);
        ASSERT_EQ (vector.out.size(), portable.out.size());
        for (size_t i = 0; i < vector.out.size(); ++i)
            ASSERT_EQ (0, std::memcmp (&vector.out[i], &portable.out[i], sizeof (double)))
                << "value " << i << ": " << vector.out[i] << " vs " << portable.out[i];
        EXPECT_TRUE (vector.memory == portable.memory) << "the memories differ";
    }
}
