/*
 * Sets up the glide state that advanceGlide works from; recalculate turns the frequency into a
 * target increment per sample, and skipGlide jumps straight to that target.
 */
#include "dsp/oscillators/OscBaseClass.h"
#include "dsp/base/SampleRateBands.h"

OscBaseClass::OscBaseClass()
{
    OscBaseClass::reset();
    OscBaseClass::initialise();
}

void OscBaseClass::setSampleRate (float fs)
{
    sampleRate = fs;
    glideLength = SampleRateBands::rampLengthForRate (fs);
    inverseGlideLength = 1.0f / (float) glideLength;
}

void OscBaseClass::reset()
{
    phaseSetting = 0.0f;
}

void OscBaseClass::initialise()
{
    frequency.store (0.0f, std::memory_order_relaxed);
    amplitude = 1.0f;
    targetIncrement.store (0.0f, std::memory_order_relaxed);
    glideCounter = 0;
    glideStep = 0.0f;
    currentIncrement = 0.0f;
    lastTargetIncrement = 0.0f;
}

void OscBaseClass::recalculate()
{
    // Cycles per sample: for example, 2 Hz at 48000 Hz gives about 0.0000417.
    targetIncrement.store (frequency.load (std::memory_order_relaxed) / sampleRate, std::memory_order_relaxed);
}

void OscBaseClass::skipGlide()
{
    const float target = targetIncrement.load (std::memory_order_relaxed);
    currentIncrement = target;
    lastTargetIncrement = target;
    glideStep = 0.0f;
    // A full counter marks the glide as done, so advanceGlide adds no step until the target moves.
    glideCounter = glideLength;
}
