/*
 * Implements the engine test helpers: preparation in the processor's order, block-wise rendering
 * of stereo and mono signals, seeded test signals and measurements. prepare sets rate, block size
 * and parameters before prepareForPlay, so it must run before any render call. The render
 * functions take the signal by value, process that copy in place and return it. The measurements
 * clamp their end to the vector's size, so the default SIZE_MAX means up to the end.
 */
#include "tests/support/EngineTestSupport.h"
#include <algorithm>
#include <limits>

namespace EngineTestSupport
{
void prepare (ReverbEngineBase& engine, float fs, int blockSize, const Settings& s)
{
    engine.setSampleRate (fs);
    engine.setMaxBlockSize (blockSize, true);
    engine.resetAndInit();
    engine.setParameter (0, 1.0f);
    engine.setParameter (1, s.stereoOn);
    engine.setParameter (2, s.reverb);
    engine.setParameter (3, s.tone);
    engine.setParameter (5, s.wetLevel);
    engine.setParameter (4, s.dryLevel);
    engine.prepareForPlay();
}

Stereo renderStereo (ReverbEngineBase& engine, Stereo x, int blockSize)
{
    const size_t n = std::min (x.left.size(), x.right.size());
    // Only the shorter channel's length is processed; any extra samples of the longer channel come
    // back unchanged.
    for (size_t pos = 0; pos < n; pos += (size_t) blockSize)
    {
        // The last block is shorter: for n = 1000 and blockSize 512, blocks of 512 and 488
        // samples.
        const int len = (int) std::min ((size_t) blockSize, n - pos);
        engine.processStereo (x.left.data() + pos, x.right.data() + pos, len);
    }
    return x;
}

std::vector<float> renderMono (ReverbEngineBase& engine, std::vector<float> x, int blockSize)
{
    for (size_t pos = 0; pos < x.size(); pos += (size_t) blockSize)
    {
        const int len = (int) std::min ((size_t) blockSize, x.size() - pos);
        engine.processMono (x.data() + pos, len);
    }
    return x;
}

std::vector<float> impulse (int length, float height)
{
    std::vector<float> x ((size_t) length, 0.0f);
    // A zero length gives an empty vector, so there is nothing to write.
    if (length > 0)
        x[0] = height;
    return x;
}

std::vector<float> noise (int length, uint32_t seed, float amplitude)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

float peak (const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0.0f;
    // A start at or past the end gives no iterations and a peak of 0.
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        e += (double) x[i] * (double) x[i];
    return e;
}

bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

long firstAbove (const std::vector<float>& x, float threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (long) i;
    return -1;
}

float fullScaleNoiseRunPeak (ReverbEngineBase& engine, float fs, double seconds, float stereoOn, uint32_t seed)
{
    constexpr int blockSize = 512;
    Settings s;
    s.stereoOn = stereoOn;
    s.reverb = 1.0f;
    s.dryLevel = 0.5f;
    prepare (engine, fs, blockSize, s);

    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> l (blockSize), r (blockSize);
    // The loop runs whole blocks, so the count rounds up: 0.15 s at 44100 Hz is 6615 samples, run
    // as 13 blocks or 6656 samples.
    const auto total = (long long) (seconds * (double) fs);
    float p = 0.0f;
    for (long long done = 0; done < total; done += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            l[(size_t) i] = dist (rng);
            r[(size_t) i] = dist (rng);
        }
        engine.processStereo (l.data(), r.data(), blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            // Returns at the first non-finite sample, so later blocks are never run.
            if (! std::isfinite (l[(size_t) i]) || ! std::isfinite (r[(size_t) i]))
                return std::numeric_limits<float>::infinity();
            p = std::max (p, std::max (std::abs (l[(size_t) i]), std::abs (r[(size_t) i])));
        }
    }
    return p;
}
} // namespace EngineTestSupport
