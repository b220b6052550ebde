/*
 * Builds the sine table by handing std::sin to WavetableOsc's table builder.
 */
#include "dsp/oscillators/WavetableSineOsc.h"
#include <cmath>

WavetableSineOsc::WavetableSineOsc()
    : WavetableOsc ([] (float x) { return std::sin (x); })
{
}
