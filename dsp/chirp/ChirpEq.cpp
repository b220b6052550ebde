#include "dsp/chirp/ChirpEq.h"
#include <cmath>

ChirpEq::ChirpEq()
{
    ChirpEq::reset();
}

void ChirpEq::setSampleRate (float fs)
{
    sampleRate = fs;
    lowpassMode = fs < 34050.0f;
}

void ChirpEq::setChirpFrequency (float hz) noexcept
{
    chirpFrequency = hz;
    ratio = sampleRate * 0.5f / hz;
}

void ChirpEq::recalculate()
{
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    const float fs = sampleRate;

    // Nearest integer with halves to the even neighbour (the default rounding mode).
    delaySamples = (int) std::nearbyint (ratio) - 1;

    // Resonator in the stretched variable: peak gain exactly 1 at theta.
    const float r = 1.0f - bandwidth * pi * ratio / fs;
    const float theta = resonance * twoPi * ratio / fs;
    const float r2 = r * r;
    feedback2 = r2;
    feedback1 = std::cos (theta) * ((r2 + 1.0f) / (2.0f * r)) * (-2.0f * r);
    inputGain = (1.0 - (double) r2) * 0.5;

    // The allpass supplies the fraction d of the stretched delay.
    const float d = ratio - (float) delaySamples;
    allpassCoefficient = (1.0 - (double) d) / ((double) d + 1.0);

    const float x = std::exp (-twoPi * bandwidth / fs);
    lowpassA1 = -x;
    lowpassB0 = 1.0 - (double) x;
}

void ChirpEq::reset()
{
    writeIndex = 0;
    state = State {};
}
