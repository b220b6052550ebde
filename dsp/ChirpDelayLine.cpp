#include "ChirpDelayLine.h"
#include "Primes.h"
#include <cstring>

ChirpDelayLine::ChirpDelayLine()
{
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
    std::memset (memory, 0, sizeof (memory));
    noiseIndex = noiseStart;
    smoothedNoise = 0.0;
}
