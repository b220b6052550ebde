#pragma once

#include "dsp/base/CpuFeatures.h"
#include "dsp/oscillators/OscBaseClass.h"
#include "dsp/oscillators/WavetableKernelsAvx.h"
#include <juce_core/juce_core.h>
#include <memory>

/** An oscillator reading one period of a unipolar waveform (0 to 1) from a
    1024-entry single-precision table with linear interpolation. The phase
    counts table entries; each output is taken at the phase before the call
    advances it, so the first value after reset is the table's first entry. */
class WavetableOsc : public OscBaseClass
{
public:
    static constexpr int tableSize = 1024;

    ~WavetableOsc() override = default;

    void reset() override;
    void initialise() override;
    void recalculate() override;

    float nextSample() noexcept override { return readAndAdvance (advanceGlide()); }

    /** Steps straight at the target increment, leaving the glide untouched. */
    float nextSampleNoGlide() noexcept { return readAndAdvance (targetIncrement.load (std::memory_order_relaxed)); }

    /** n samples of nextSample() into out; outside a glide the increment is
        read once and the phase kept in a register, with the same arithmetic. */
    void nextSamples (float* out, int n) noexcept
    {
        const float target = targetIncrement.load (std::memory_order_relaxed);
        if (target != lastTargetIncrement || glideCounter < glideLength)
        {
            for (int i = 0; i < n; ++i)
                out[i] = nextSample();
            return;
        }

        const float increment = currentIncrement;
        const float* t = table.get();
        float ph = phase;
       #if SOLMIRA_USE_AVX_KERNELS
        if (CpuFeatures::useAvx())
        {
            // The phases first (the one recursion), then the table reads eight per vector.
            for (int i = 0; i < n; ++i)
            {
                out[i] = ph;
                ph = ph + increment;
                if (ph >= (float) tableSize)
                    ph = ph - (float) tableSize;
            }
            WavetableKernelsAvx::interpolateRun (t, tableSize, out, n);
            phase = ph;
            return;
        }
       #endif
        for (int i = 0; i < n; ++i)
        {
            const float p = ph;
            ph = ph + increment;
            if (ph >= (float) tableSize)
                ph = ph - (float) tableSize;
            out[i] = interpolate (t, p);
        }
        phase = ph;
    }

    float getTableValue (int i) const noexcept { return table[i]; }
    float getRunningPhase() const noexcept { return phase; }

protected:
    /** Builds the table from shape(x), -1 to 1, over x in [0, 2 pi). */
    explicit WavetableOsc (float (*shape) (float));

private:
    float readAndAdvance (float increment) noexcept
    {
        const float p = phase;
        phase = phase + increment;
        if (phase >= (float) tableSize)
            phase = phase - (float) tableSize;

        return interpolate (table.get(), p);
    }

    static float interpolate (const float* t, float p) noexcept
    {
        const int i = (int) p; // p is never negative, so this is floor(p)
        const int n = i + 1 > tableSize - 1 ? 0 : i + 1;
        const float f = p - (float) i;
        return t[i] + (t[n] - t[i]) * f;
    }

    std::unique_ptr<float[]> table;
    float phase = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (WavetableOsc)
};
