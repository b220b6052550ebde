#pragma once

#include "support/EngineTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

/** The forms in which the tests of the run-by-run cores render an engine
    twice (by runs and per sample, or with two kernel widths) to compare. */
namespace CoreForms
{
struct Form
{
    const char* name;
    float stereoOn;
    bool mono;     // every block mono
    bool mixForms; // every third block mono
    bool toggle;   // StereoOn flipped now and then, which clears the tank
};

inline const Form allForms[] = {
    { "StereoOn off", 0.0f, false, false, false }, { "StereoOn on", 1.0f, false, false, false },
    { "mono", 0.0f, true, false, false },          { "mono blocks between", 1.0f, false, true, false },
    { "StereoOn toggled", 0.0f, false, false, true },
};

/** Renders noise through a prepared engine in blocks of changing length
    (including 1, one past a run and a prime), with Reverb and Tone automated
    between blocks; both channels one after the other. */
template <typename Engine>
inline std::vector<float> render (Engine& e, float fs, const Form& form, uint32_t seed)
{
    EngineTestSupport::Settings s;
    s.stereoOn = form.stereoOn;
    s.reverb = 0.8f;
    s.dryLevel = 0.3f;
    EngineTestSupport::prepare (e, fs, 512, s);

    const int length = std::max ((int) (fs * 0.25f), 4000);
    auto left = EngineTestSupport::noise (length, seed, 0.7f), right = EngineTestSupport::noise (length, seed + 1, 0.7f);
    static constexpr int blockSizes[] = { 512, 37, 1, 200, 129, 64, 65 };
    int block = 0;
    for (int pos = 0; pos < length; ++block)
    {
        const int n = std::min (blockSizes[block % 7], length - pos);
        if (block % 5 == 4)
        {
            e.setParameter (2, (float) (block % 11) / 10.0f);
            e.parameterChanged (2);
            e.setParameter (3, (float) (block % 7) / 6.0f);
            e.parameterChanged (3);
        }
        if (form.toggle && block % 9 == 8)
        {
            e.setParameter (1, e.isStereoOn() ? 0.0f : 1.0f);
            e.parameterChanged (1);
        }
        if (form.mono || (form.mixForms && block % 3 == 1))
            e.processMono (left.data() + pos, n);
        else
            e.processStereo (left.data() + pos, right.data() + pos, n);
        pos += n;
    }
    if (! form.mono)
        left.insert (left.end(), right.begin(), right.end());
    return left;
}

/** The first sample at which a and b differ, or -1. */
inline long firstMismatch (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return (long) i;
    return -1;
}

} // namespace CoreForms
