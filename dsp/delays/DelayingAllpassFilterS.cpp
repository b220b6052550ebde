/*
 * Prepares the stereo allpass: the constructor names, clears and initialises it, and setLength
 * reallocates its memory.
 */
#include "dsp/delays/DelayingAllpassFilterS.h"

DelayingAllpassFilterS::DelayingAllpassFilterS()
{
    name = "DelayingAllpassFilter";
    DelayingAllpassFilterS::reset();
    DelayingAllpassFilterS::initialise();
}

void DelayingAllpassFilterS::setLength (int n)
{
    memory.allocate (n);
}

void DelayingAllpassFilterS::reset()
{
    memory.clear();
}
