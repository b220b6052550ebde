#pragma once

#include "dsp/base/CpuFeatures.h"
#include "engines/ReverbEngineBase.h"
#include "tests/support/EngineTestSupport.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

/** What the tests comparing a tank engine's run-by-run core with its
    per-sample one share: the forms a block can take and a render through
    all of them with parameters moving between blocks. */
namespace TankCoresFixtures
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
        between blocks; both channels one after the other, the noise seeded
        with seed (left) and seed + 1 (right). */
    inline std::vector<float> render (ReverbEngineBase& e, float fs, const Form& form, uint32_t seed = 21u)
    {
        using namespace EngineTestSupport;
        Settings s;
        s.stereoOn = form.stereoOn;
        s.reverb = 0.8f;
        s.dryLevel = 0.3f;
        prepare (e, fs, 512, s);

        const int length = std::max ((int) (fs * 0.25f), 4000);
        auto left = noise (length, seed, 0.7f), right = noise (length, seed + 1, 0.7f);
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

    /** What an engine's core is compared with: its per-sample tank, or its
        own runs on the portable (two-sample) kernels. */
    enum class Reference
    {
        perSample,
        portableKernels
    };

    /** Renders a form through a fresh engine and through a reference one and
        expects the same samples, an audible render and, through
        expectSameState, the same block read-outs; returns the engine tested. */
    template <typename Engine, typename SameState>
    std::unique_ptr<Engine> expectSameAsReference (float fs, const Form& form, Reference reference, SameState&& expectSameState)
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz, " << form.name);
        auto tested = std::make_unique<Engine>();
        auto plain = std::make_unique<Engine>();
        if (reference == Reference::perSample)
            plain->setPerSampleTank (true);

        const auto a = render (*tested, fs, form);
        std::vector<float> b;
        {
            std::optional<CpuFeatures::ScopedBaseline> baseline;
            if (reference == Reference::portableKernels)
                baseline.emplace();
            b = render (*plain, fs, form);
        }
        EXPECT_EQ (a.size(), b.size());
        EXPECT_EQ (firstMismatch (a, b), -1);
        EXPECT_GT (EngineTestSupport::peak (a), 0.1f);
        expectSameState (*tested, *plain);
        return tested;
    }
} // namespace TankCoresFixtures
