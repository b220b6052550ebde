/*
 * Sets up the modulated delay: prime tap lengths, a power-of-two memory, default parameters and
 * the reset of memory and walk. It also derives how far back any read or fold-back can reach, and
 * from that how far reads may run ahead of stores.
 */
#include "dsp/chirp/ChirpDelayLine.h"
#include "dsp/base/Primes.h"
#include <algorithm>
#include <cmath>
#include <cstring>

ChirpDelayLine::ChirpDelayLine()
{
    // Sizing comes first so that reset() has memory to clear.
    setMemorySize (defaultMemorySize);
    ChirpDelayLine::reset();
    ChirpDelayLine::initialise();
}

void ChirpDelayLine::splitPrimeLengths (int newLength, float x) noexcept
{
    length = newLength;
    tapA = nextPrime ((int) std::nearbyint ((float) newLength / 5.0f));
    tapB = nextPrime ((int) std::nearbyint (2.0f * x * splitFactor));
    tapOffset = nextPrime (newLength - tapB - tapA);
}

void ChirpDelayLine::setMemorySize (int samples)
{
    // For example, 10000 samples gives 16384 positions of two doubles each, and a mask of 16383.
    const int size = (int) juce::nextPowerOfTwo (std::max (samples, 1));
    storage.assign ((size_t) size * 2, 0.0);
    memory = reinterpret_cast<double (*)[2]> (storage.data());
    memoryMask = size - 1;
    writeIndex = 0;
}

namespace
{
    // The walk's smoothed value stays within the table's [0, 1]; two samples of
    // margin cover the rounding of the delay and the interpolation's second sample.
    double modulationSwing (float depth, float modulationGain, float maxModIn) noexcept
    {
        return std::abs ((double) depth) + std::abs ((double) modulationGain * (double) maxModIn) + 2.0;
    }
} // namespace

double ChirpDelayLine::getFarthestReach (float maxModIn) const noexcept
{
    const double farthestRead = (double) length + modulationSwing (depth, modulationGain, maxModIn);
    // The fold-back chain reaches tapOffset + tapA + tapB back, so whichever of it and the
    // modulated read lies farther decides.
    return std::max ((double) tapOffset + tapA + tapB, farthestRead);
}

int ChirpDelayLine::getReadAheadLimit (float maxModIn) const noexcept
{
    const double nearestRead = (double) length - modulationSwing (depth, modulationGain, maxModIn);
    const double nearest = std::min ((double) tapOffset, nearestRead);
    const double size = (double) getMemorySize();
    const double limit = std::min (nearest, size - getFarthestReach (maxModIn));
    // Returns 0 when there is less than one sample of room or a tap length came out negative.
    return limit >= 1.0 && std::min (tapA, tapB) >= 0 ? (int) std::min (limit, size) : 0;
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
    BlockMemory::clearUnlessClean (storage.data(), storage.size() * sizeof (double), memoryKnownClean);
    // Restarting at noiseStart makes the modulation repeat after every reset.
    noiseIndex = noiseStart;
    smoothedNoise = 0.0;
}
