/*
 * Sets up the stereo delay: the constructor clears and initialises it, and setLength reallocates
 * its memory.
 */
#include "dsp/delays/DelayLineS.h"

DelayLineS::DelayLineS()
{
    name = "DelayLineS";
    DelayLineS::reset();
    DelayLineS::initialise();
}

void DelayLineS::setLength (int n)
{
    memory.allocate (n);
}

void DelayLineS::reset()
{
    memory.clear();
}
