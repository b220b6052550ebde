#pragma once

/** The wavetable oscillators' table reads eight steps per vector, for
    processors that run AVX (CpuFeatures::useAvx()): the same truncation,
    fraction and single-precision interpolation in every lane as
    WavetableOsc's scalar read. Declared only: the definition is built with
    the AVX flag. */
namespace WavetableKernelsAvx
{
    /** Replaces each of the n phases in values (0 <= phase < tableSize) by
        the table read at it, the entry after the last one being the first. */
    void interpolateRun (const float* table, int tableSize, float* values, int n) noexcept;
} // namespace WavetableKernelsAvx
