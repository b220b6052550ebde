#include "dsp/filters/OnePole.h"
#include <cmath>

OnePole::OnePole()
{
    // Virtual calls here resolve to OnePole's own reset and initialise.
    reset();
    initialise();
}

void OnePole::reset()
{
    stateLeft = 0.0;
    stateRight = 0.0;
}

void OnePole::initialise()
{
    setCoefficients (0.0, 0.0);
}

void OnePole::recalculate()
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    const double x = std::exp (-twoPi * (double) cutoff / (double) sampleRate);
    setCoefficients (1.0 - x, -x);
}
