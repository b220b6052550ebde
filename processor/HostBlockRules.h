#pragma once

#include <algorithm>

/** What the processor takes from a host, shared by the processor and the
    module wrappers around it: the rates and block sizes it prepares for, and
    how a block longer than the prepared size is cut. */
namespace HostBlockRules
{
    /** Far below any audio interface's lowest rate (8 kHz); at a few hertz the
        engines' delay and oscillator lengths collapse and they crash. */
    constexpr double lowestSampleRate = 1000.0;

    /** The highest rate that interfaces and hosts offer. The engines' memories
        grow with the rate, so far above it a preparation would try to
        allocate absurd sizes (or fail in an engine's tables). */
    constexpr double highestSampleRate = 768000.0;

    /** False for a rate outside the two bounds (zero, negative, infinite and
        NaN included) or a block size below one: such a preparation is refused. */
    constexpr bool canPrepare (double sampleRate, int maximumBlockSize) noexcept
    {
        return sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate && maximumBlockSize > 0;
    }

    /** Largest block prepared for. The scratch buffers and the engines' dry
        copies grow with the announced size, which a host may state as
        anything up to INT_MAX; a larger announcement prepares this much, and
        longer blocks run in pieces of it (forEachPiece), which sound the same. */
    constexpr int largestPreparedBlock = 8192;

    /** The block size prepared for an announced one that canPrepare accepts. */
    constexpr int preparedBlockSize (int announced) noexcept
    {
        return std::min (announced, largestPreparedBlock);
    }

    /** Calls piece (offset, length) for consecutive pieces of at most
        pieceSize samples covering [0, numSamples); pieceSize must be positive. */
    template <typename Piece>
    void forEachPiece (int numSamples, int pieceSize, Piece&& piece)
    {
        for (int offset = 0; offset < numSamples; offset += pieceSize)
            piece (offset, std::min (pieceSize, numSamples - offset));
    }
} // namespace HostBlockRules
