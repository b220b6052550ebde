/*
 * Builds the cosine table by handing std::cos to WavetableOsc's table builder.
 */
#include "dsp/oscillators/WavetableCosOsc.h"
#include <cmath>

WavetableCosOsc::WavetableCosOsc()
    : WavetableOsc ([] (float x) { return std::cos (x); })
{
}
