#pragma once

#include "engines/ReverbEngineBase.h"
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

/** Shared fixtures for the engine tests: preparation the way the processor
    does it, rendering of stereo and mono signals, and signal measurements. */
namespace EngineTestSupport
{
    /** Default values of the engine parameters 1 to 5, as the processor resynchronises them. */
    struct Settings
    {
        float stereoOn = 0.0f;
        float reverb = 0.5f;
        float tone = 0.5f;
        float dryLevel = 0.0f; // wet only, so the tail is what is measured
        float wetLevel = 0.5f;
    };

    /** setSampleRate, setMaxBlockSize, resetAndInit, parameters 0..5 and prepareForPlay. */
    void prepare (ReverbEngineBase& engine, float fs, int blockSize, const Settings& settings = {});

    struct Stereo
    {
        std::vector<float> left, right;
    };

    /** Runs a stereo signal through processStereo in blocks of blockSize. */
    Stereo renderStereo (ReverbEngineBase& engine, Stereo input, int blockSize);

    /** Runs a mono signal through processMono in blocks of blockSize. */
    std::vector<float> renderMono (ReverbEngineBase& engine, std::vector<float> input, int blockSize);

    /** An impulse of the given height at sample 0 followed by silence. */
    std::vector<float> impulse (int length, float height = 1.0f);

    /** Uniform noise in [-amplitude, amplitude] from a fixed, printed seed. */
    std::vector<float> noise (int length, uint32_t seed, float amplitude = 1.0f);

    float peak (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX);
    double energy (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX);
    bool allFinite (const std::vector<float>& x);

    /** Index of the first sample whose magnitude exceeds threshold, or -1. */
    long firstAbove (const std::vector<float>& x, float threshold);

    /** Streams `seconds` of full-scale noise at Reverb 1.0 through the engine in
        stereo (StereoOn as given) in 512-sample blocks, without holding the whole
        signal; returns the largest magnitude seen, or infinity if any output
        was not finite. */
    float fullScaleNoiseRunPeak (ReverbEngineBase& engine, float fs, double seconds, float stereoOn, uint32_t seed);
} // namespace EngineTestSupport
