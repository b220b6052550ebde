/*
 * Prepares the modulated allpass: the constructor clears it, and setLength stores the depth before
 * reallocating both channels' memory.
 */
#include "dsp/delays/ModDelayingAllpassFilterS.h"

ModDelayingAllpassFilterS::ModDelayingAllpassFilterS()
{
    name = "ModDelayAllpassFilter";
    ModDelayingAllpassFilterS::reset();
}

void ModDelayingAllpassFilterS::setLength (int n, int newDepth)
{
    jassert (newDepth >= 0 && newDepth < n);
    depth = newDepth;
    memory.allocate (n);
}

void ModDelayingAllpassFilterS::reset()
{
    memory.clear();
}
