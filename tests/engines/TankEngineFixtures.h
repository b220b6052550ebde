#pragma once

#include "tests/support/EngineTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

/** Fixtures of the tank engine tests: an engine prepared the way the
    processor does it, and the fixed-seed signals they feed it. */
namespace TankEngineFixtures
{
    using namespace EngineTestSupport;

    constexpr float rate = 48000.0f;
    constexpr int blockSize = 256;
    constexpr uint32_t seed = 20240611u; // printed in every failure that depends on it

    template <typename Engine>
    std::unique_ptr<Engine> prepared (float stereoOn, float reverb = 0.5f, float tone = 0.5f, float fs = rate)
    {
        auto engine = std::make_unique<Engine>();
        Settings s;
        s.stereoOn = stereoOn;
        s.reverb = reverb;
        s.tone = tone;
        prepare (*engine, fs, blockSize, s);
        return engine;
    }

    inline std::vector<float> silence (int n) { return std::vector<float> ((size_t) n, 0.0f); }
    inline std::vector<float> testNoise (int n, uint32_t offset = 0) { return noise (n, seed + offset, 0.5f); }
} // namespace TankEngineFixtures
