#include "engines/SpringReverb.h"
#include "tests/support/EngineTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace EngineTestSupport;

namespace
{
/** Renders noise through a prepared spring in blocks of changing length, with
    Reverb and Tone automated between blocks and, if `mixForms`, every third
    block in mono; both channels one after the other. */
std::vector<float> render (SpringReverb& e, float fs, float stereoOn, bool mono, bool mixForms)
{
    Settings s;
    s.stereoOn = stereoOn;
    s.reverb = 0.7f;
    s.dryLevel = 0.3f;
    prepare (e, fs, 512, s);

    const int length = (int) (fs * 0.75f);
    auto left = noise (length, 11u, 0.7f), right = noise (length, 12u, 0.7f);
    static constexpr int blockSizes[] = { 512, 37, 1, 200, 129, 64 };
    int block = 0;
    for (int pos = 0; pos < length; ++block)
    {
        const int n = std::min (blockSizes[block % 6], length - pos);
        if (block % 5 == 4)
        {
            e.setParameter (2, (float) (block % 11) / 10.0f);
            e.parameterChanged (2);
            e.setParameter (3, (float) (block % 7) / 6.0f);
            e.parameterChanged (3);
        }
        if (mono || (mixForms && block % 3 == 1))
            e.processMono (left.data() + pos, n);
        else
            e.processStereo (left.data() + pos, right.data() + pos, n);
        pos += n;
    }
    if (! mono)
        left.insert (left.end(), right.begin(), right.end());
    return left;
}
} // namespace

// The chunked core reads the loops' delay lines ahead of their stores and runs
// the decimated chirps several firings at a time; the per-sample core is the
// plain form of the same arithmetic. They must agree bit for bit at every rate
// (at 4000 Hz the loops' delays, not the chunk size, limit how far the
// chunked core reads ahead; 60000 Hz is inside the two-times band; at 300000 Hz
// the loops need memories longer than the 16384 samples that suffice up to
// about 246 kHz), in every form, across block edges and parameter changes.
TEST (SpringReverbCores, ChunkedCoreMatchesThePerSampleCoreBitForBit)
{
    struct Form
    {
        float stereoOn;
        bool mono, mixForms;
    };
    const Form forms[] = { { 0.0f, false, false }, { 1.0f, false, false }, { 0.0f, true, false }, { 0.0f, false, true } };

    for (float fs : { 4000.0f, 22050.0f, 44100.0f, 48000.0f, 60000.0f, 96000.0f, 192000.0f, 245000.0f, 300000.0f })
        for (const auto& form : forms)
        {
            auto chunked = std::make_unique<SpringReverb>(); // about 2 MB: never on the stack
            auto plain = std::make_unique<SpringReverb>();
            plain->setPerSampleCore (true);

            const auto a = render (*chunked, fs, form.stereoOn, form.mono, form.mixForms);
            const auto b = render (*plain, fs, form.stereoOn, form.mono, form.mixForms);
            ASSERT_EQ (a.size(), b.size());
            long mismatch = -1;
            for (size_t i = 0; i < a.size() && mismatch < 0; ++i)
                if (a[i] != b[i])
                    mismatch = (long) i;
            EXPECT_EQ (mismatch, -1) << fs << " Hz, StereoOn " << form.stereoOn << ", mono " << form.mono
                                     << ", mixed " << form.mixForms;
            EXPECT_GT (peak (a), 0.1f) << fs;
        }
}
