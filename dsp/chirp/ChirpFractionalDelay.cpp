#include "dsp/chirp/ChirpFractionalDelay.h"
#include <cmath>
#include <cstring>

ChirpFractionalDelay::ChirpFractionalDelay()
{
    ChirpFractionalDelay::reset();
    ChirpFractionalDelay::initialise();
}

void ChirpFractionalDelay::initialise()
{
    delay = 0;
    coefficient = -0.6f;
}

void ChirpFractionalDelay::reset()
{
    writeIndex = 0;
    previous[0] = previous[1] = 0.0;
    BlockMemory::clearUnlessClean (memory, sizeof (memory), memoryKnownClean);
}

void ChirpFractionalDelay::computeChirpDelay (float stages, float factor, float chirpCoefficient, float hz) noexcept
{
    const double omega = 2.0 * juce::MathConstants<double>::pi * (double) hz / (double) sampleRate;

    // The cascade's group delay at hz, in samples of this block's rate.
    const float c2 = chirpCoefficient * chirpCoefficient;
    const float sm = stages * factor;
    const double groupDelay = (double) sm * (1.0 - (double) c2)
                              / (1.0 + 2.0 * (double) chirpCoefficient * std::cos ((double) factor * omega) + (double) c2);

    delay = (int) std::floor (groupDelay);
    const double d = groupDelay - (double) delay;

    // The allpass whose own group delay at omega is the fraction d.
    const double t = std::cos (omega);
    coefficient = (std::sqrt (d * d * (t * t) + 1.0 - d * d) - t * d) / (d + 1.0);
}
