#include "dsp/oscillators/WavetableOsc.h"

namespace
{
// 2 pi as single precision rounds it; the table's x steps are taken with this value.
constexpr float twoPi = 6.2831855f;
} // namespace

WavetableOsc::WavetableOsc (float (*shape) (float))
{
    WavetableOsc::reset();
    WavetableOsc::initialise();

    table.reset (new float[tableSize]);
    for (int i = 0; i < tableSize; ++i)
    {
        const float x = (float) i * (1.0f / (float) tableSize) * twoPi;
        table[i] = 0.5f * shape (x) + 0.5f;
    }
}

void WavetableOsc::reset()
{
    OscBaseClass::reset();
    phase = 0.0f;
}

void WavetableOsc::initialise()
{
    OscBaseClass::initialise();
    phase = 0.0f;
}

void WavetableOsc::recalculate()
{
    const float target = frequency.load (std::memory_order_relaxed) * (float) tableSize / sampleRate;
    // Below 0 or at a full table per sample the phase would leave the table.
    jassert (target >= 0.0f && target < (float) tableSize);
    targetIncrement.store (target, std::memory_order_relaxed);
}
