#pragma once

/** The AVX kernel of ChirpCascade's block steps (ChirpCascadeAvx.cpp, the
    one file built with the AVX flag). Plain declarations over a cascade's
    raw memory, so the kernel file includes nothing with inline code that
    other files share. */
namespace ChirpCascadeAvx
{
    /** One cascade as the kernel sees it. */
    struct Cascade
    {
        double* stages;     // its [boundary][parity][channel] memory, four doubles a boundary
        double* samples;    // its first step's sample(s), in place
        double coefficient;
        int parity;         // updated as the cascade's own steps would
    };

    /** Runs up to `count` steps of one or two cascades of `sections`
        sections (at least one): stereo steps (two adjacent samples) or mono
        ones, `stride` doubles apart. The results, the memory and the parity
        are exactly those of the portable steps. Runs whole groups of steps
        from the start and returns how many; the caller runs the rest. */
    int processBlock (Cascade* cascades, int numCascades, bool stereo, int sections, int count, int stride) noexcept;
} // namespace ChirpCascadeAvx
