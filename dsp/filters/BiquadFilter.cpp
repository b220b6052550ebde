/*
 * Turns type, frequency, Q and gain into one normalised cookbook coefficient set and publishes it.
 * The constructor publishes the all-zero set, so output stays silent until the first recalculate.
 * The setters only store values, which take effect at the next recalculate.
 */
#include "dsp/filters/BiquadFilter.h"
#include <cmath>

BiquadFilter::BiquadFilter()
{
    name = "Biquad Filter";
    reset();
    initialise();
}

void BiquadFilter::setHighShelf (int, float hz, float newQ, float db) noexcept
{
    type = highShelf;
    frequency = hz;
    q = newQ;
    gainDb = limitGain (db);
}

void BiquadFilter::reset()
{
    memory = {};
}

void BiquadFilter::initialise()
{
    coefficients.publish ({});
}

void BiquadFilter::recalculate()
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    // Amplitude root of the gain: 20 dB gives A = 10^0.5, about 3.16, and the shelf's full gain is
    // A squared, 10.
    const double A = std::pow (10.0, (double) gainDb / 40.0);
    // Radians per sample: 1000 Hz at 48000 Hz gives about 0.131.
    const double w = twoPi * (double) frequency / (double) sampleRate;
    const double s = std::sin (w);
    const double c = std::cos (w);
    // With Q 0.707 at that w, alpha is about 0.092.
    const double alpha = s / (2.0 * (double) q);
    const double beta = 2.0 * std::sqrt (A) * alpha;

    // Unnormalised cookbook coefficients; a type outside the table passes through.
    struct Raw
    {
        double b0, b1, b2, a0, a1, a2;
    };
    // Pass-through set, kept for a type outside the switch.
    Raw r { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 };

    switch (type)
    {
        case lowpass:
            r = { (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
            break;
        case highpass:
            r = { (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
            break;
        case bandpass:
            r = { alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
            break;
        case notch:
            r = { 1.0, -2.0 * c, 1.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
            break;
        case peaking:
            r = { 1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A };
            break;
        case lowShelf:
            r = { A * ((A + 1.0) - (A - 1.0) * c + beta),
                  2.0 * A * ((A - 1.0) - (A + 1.0) * c),
                  A * ((A + 1.0) - (A - 1.0) * c - beta),
                  (A + 1.0) + (A - 1.0) * c + beta,
                  -2.0 * ((A - 1.0) + (A + 1.0) * c),
                  (A + 1.0) + (A - 1.0) * c - beta };
            break;
        case highShelf:
            r = { A * ((A + 1.0) + (A - 1.0) * c + beta),
                  -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
                  A * ((A + 1.0) + (A - 1.0) * c - beta),
                  (A + 1.0) - (A - 1.0) * c + beta,
                  2.0 * ((A - 1.0) - (A + 1.0) * c),
                  (A + 1.0) - (A - 1.0) * c - beta };
            break;
        default:
            break;
    }

    // Dividing by a0 leaves a0 at 1, so only five values are stored and the step subtracts a1 and
    // a2 times past outputs.
    coefficients.publish ({ r.b0 / r.a0, r.b1 / r.a0, r.b2 / r.a0, r.a1 / r.a0, r.a2 / r.a0 });
}
