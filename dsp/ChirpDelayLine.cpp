/*
 * Splits one total length into three prime tap lengths, finds how far ahead the line can be read
 * given its modulation swing, and restores default parameters, memory and noise position; the
 * constructor clears state before it sets the defaults.
 */
#include "ChirpDelayLine.h"
#include "Primes.h"
#include <algorithm>
#include <cmath>
#include <cstring>

ChirpDelayLine::ChirpDelayLine()
{
    ChirpDelayLine::reset();
    ChirpDelayLine::initialise();
}

// Example: newLength 100, x 10 and splitFactor 0.5 give tapA = nextPrime (20) = 23, tapB =
// nextPrime (10) = 11 and tapOffset = nextPrime (66) = 67.
void ChirpDelayLine::splitPrimeLengths (int newLength, float x) noexcept
{
    length = newLength;
    tapA = nextPrime ((int) std::nearbyint ((float) newLength / 5.0f));
    tapB = nextPrime ((int) std::nearbyint (2.0f * x * splitFactor));
    tapOffset = nextPrime (newLength - tapB - tapA);
}

int ChirpDelayLine::getReadAheadLimit (float maxModIn) const noexcept
{
    // The walk's smoothed value stays within the table's [0, 1]; two samples
    // of margin cover the rounding of the delay and the interpolation's
    // second sample.
    const double swing = std::abs ((double) depth) + std::abs ((double) modulationGain * (double) maxModIn);
    const double nearestRead = (double) length - swing - 2.0;
    const double farthestRead = (double) length + swing + 2.0;
    const double nearest = std::min ((double) tapOffset, nearestRead);
    const double farthest = std::max ((double) tapOffset + tapA + tapB, farthestRead);
    // The limit is the smaller of the nearest read and the room left past the farthest read; below
    // one sample, or with a negative tap, the result is zero.
    const double limit = std::min (nearest, (double) memorySize - farthest);
    return limit >= 1.0 && std::min (tapA, tapB) >= 0 ? (int) std::min (limit, (double) memorySize) : 0;
}

void ChirpDelayLine::initialise()
{
    splitFactor = 0.5f;
    gainB = 0.1;
    gainA = 0.1;
    smoothing = 0.93;
    depth = 4.0f;
    modulationGain = 0.0f;
}

void ChirpDelayLine::reset()
{
    writeIndex = 0;
    BlockMemory::clearUnlessClean (memory, sizeof (memory), memoryKnownClean);
    noiseIndex = noiseStart;
    smoothedNoise = 0.0;
}
