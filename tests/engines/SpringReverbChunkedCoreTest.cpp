#include "engines/SpringReverb.h"
#include "engines/SpringReverbChunkedCore.h"
#include "tests/support/EngineTestSupport.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace EngineTestSupport;

namespace
{
/** Every lane reading the ring `lowTap` and `highTap` back. */
SpringBlockSettings tapsOf (int lowTap, int highTap)
{
    SpringBlockSettings s {};
    for (int lane = 0; lane < 4; ++lane)
    {
        s.lowTap[lane] = lowTap;
        s.highTap[lane] = highTap;
    }
    return s;
}
} // namespace

// The chunked core only runs where chunkLimit leaves room; at the rates a host
// uses the engine's memories must allow whole runs even at the farthest taps
// (the StereoOn form's second taps), or the fast path silently stops running
// and the bit-for-bit comparison with the per-sample core proves nothing.
TEST (SpringReverbChunkedCore, RunsWholeChunksAtHostRatesAndShorterOnesWhereLoopsAreShort)
{
    constexpr int maxChunk = SpringReverbChunkedCore::maxChunk;
    for (float fs : { 22050.0f, 44100.0f, 48000.0f, 60000.0f, 96000.0f, 192000.0f, 4000.0f })
    {
        auto e = std::make_unique<SpringReverb>(); // about 2 MB: never on the stack
        prepare (*e, fs, 512);
        int lowTap = 0, highTap = 0;
        for (int low : { SpringReverb::aLow, SpringReverb::bLow })
            lowTap = std::max ({ lowTap, e->getLoopLength (low), e->getSecondTap (low) });
        for (int high : { SpringReverb::aHigh, SpringReverb::bHigh })
            highTap = std::max ({ highTap, e->getLoopLength (high), e->getSecondTap (high) });

        const int limit = SpringReverbChunkedCore::chunkLimit (*e, tapsOf (lowTap, highTap));
        if (fs < 8000.0f)
        {
            // The loops' delay lines are shorter than a chunk: runs shrink, but still run.
            EXPECT_GT (limit, 0) << fs;
            EXPECT_LT (limit, maxChunk) << fs;
        }
        else
        {
            EXPECT_EQ (limit, maxChunk) << fs;
        }
    }
}

// A run writes the ring ahead of its reads: a tap may not reach back to a
// position the run rewrites, and a tap the ring cannot hold stops the fast path.
TEST (SpringReverbChunkedCore, RingTapsBoundTheRun)
{
    auto e = std::make_unique<SpringReverb>();
    prepare (*e, 44100.0f, 512);
    const int ring = e->getRingSize();
    constexpr int maxChunk = SpringReverbChunkedCore::maxChunk;

    struct Case
    {
        int lowTap, highTap, limit;
    };
    const Case cases[] = {
        { ring - maxChunk, 100, maxChunk },
        { ring - 5, 100, 5 },
        { 100, ring - 1, 1 },
        { ring, 100, 0 },
        { -1, 100, 0 },
        { 100, -1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SpringReverbChunkedCore::chunkLimit (*e, tapsOf (c.lowTap, c.highTap)), c.limit)
            << "low tap " << c.lowTap << ", high tap " << c.highTap;
}
