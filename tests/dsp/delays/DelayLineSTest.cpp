/*
 * Checks the two-channel delay line. Each step returns the input from exactly the set number of
 * steps earlier, and taps read any age from 0 to the length. Each channel keeps its own memory.
 * Reset clears the memory but keeps the write position, and a shorter length restarts that
 * position at 0 when it no longer fits.
 */
#include "dsp/delays/DelayLineS.h"
#include <gtest/gtest.h>
#include <vector>

TEST (DelayLineS, OutputIsTheInputOfExactlyNStepsEarlier)
{
    // Length 3 turns 1, 2, 3, 4, 5 into 0, 0, 0, 1, 2: the memory starts zeroed, so the first N
    // outputs are 0.
    struct Case { int length; std::vector<double> in, out; };
    const Case cases[] = {
        { 3, { 1, 2, 3, 4, 5 }, { 0, 0, 0, 1, 2 } },
        { 1, { 1, 2, 3, 4, 5 }, { 0, 1, 2, 3, 4 } },
        { 2, { 1, 2, 3, 4, 5, 6, 7 }, { 0, 0, 1, 2, 3, 4, 5 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        DelayLineS mono, stereo;
        mono.setLength (c.length);
        stereo.setLength (c.length);

        for (size_t k = 0; k < c.in.size(); ++k)
        {
            double m = c.in[k];
            mono.processMonoSample (m);
            EXPECT_EQ (m, c.out[k]) << "step " << k;

            // The right channel carries its own signal through its own memory.
            double l = c.in[k], r = -10.0 * c.in[k];
            stereo.processStereoSample (l, r);
            EXPECT_EQ (l, c.out[k]) << "step " << k;
            EXPECT_EQ (r, -10.0 * c.out[k]) << "step " << k;
        }
    }
}

TEST (DelayLineS, TapsReadEveryAgeAcrossTheWrap)
{
    constexpr int n = 5;
    DelayLineS line;
    line.setLength (n);
    std::vector<double> history; // inputs so far, newest last

    for (int k = 1; k <= 3 * n + 2; ++k)
    {
        // Tap 0 and tap N both hold what this step is about to return.
        double tap0 = -1.0, tapN = -2.0;
        line.readTap (0, tap0);
        line.readTap (n, tapN);
        EXPECT_EQ (tap0, tapN);

        double l = k, r = 100.0 + k;
        line.processStereoSample (l, r);
        EXPECT_EQ (l, tap0) << "step " << k;
        history.push_back (k);

        for (int d = 1; d <= n; ++d)
        {
            // After a step, tap d returns the input d steps back, with d = 1 the newest; ages not
            // yet written read 0, and the right memory holds the left value plus 100.
            const bool written = d <= (int) history.size();
            const double expected = written ? history[history.size() - (size_t) d] : 0.0;
            double tap = -1.0, tapL = -1.0, tapR = -1.0;
            line.readTap (d, tap);
            line.readTapStereo (d, tapL, tapR);
            ASSERT_EQ (tap, expected) << "step " << k << " tap " << d;
            ASSERT_EQ (tapL, expected);
            ASSERT_EQ (tapR, written ? expected + 100.0 : 0.0);
        }
    }
}

TEST (DelayLineS, MonoLeavesTheRightMemoryAlone)
{
    DelayLineS line;
    line.setLength (4);
    double l = 0.0, r = 7.0;
    line.processStereoSample (l, r);

    // Mono steps advance the shared write position, so the stereo step four steps after the first
    // reads back that step's 0 and 7.
    for (int k = 0; k < 3; ++k)
    {
        double m = 1.0;
        line.processMonoSample (m);
    }

    // The right input of four steps ago comes out untouched by the mono steps.
    double outL = 0.0, outR = 0.0;
    line.processStereoSample (outL, outR);
    EXPECT_EQ (outL, 0.0);
    EXPECT_EQ (outR, 7.0);
}

TEST (DelayLineS, ResetClearsAndLengthChangesStayInsideTheMemory)
{
    DelayLineS line;
    EXPECT_STREQ (line.getName(), "DelayLineS");
    line.setLength (10);
    for (int k = 0; k < 7; ++k)
    {
        double l = 1.0, r = 1.0;
        line.processStereoSample (l, r);
    }
    ASSERT_EQ (line.getWriteIndex(), 7);

    line.reset();
    EXPECT_EQ (line.getWriteIndex(), 7);
    for (int d = 0; d <= 10; ++d)
    {
        double l = -1.0, r = -1.0;
        line.readTapStereo (d, l, r);
        EXPECT_EQ (l, 0.0);
        EXPECT_EQ (r, 0.0);
    }

    // A position inside the new memory is kept; one outside restarts at 0.
    line.setLength (9);
    EXPECT_EQ (line.getWriteIndex(), 7);
    line.setLength (5);
    EXPECT_EQ (line.getWriteIndex(), 0);

    // After the restart the line gives zeros for five steps, then k - 5 on the left and its
    // negation on the right, so the old contents are gone and the new length holds.
    for (int k = 1; k <= 12; ++k)
    {
        double l = k, r = -k;
        line.processStereoSample (l, r);
        EXPECT_EQ (l, k > 5 ? k - 5 : 0);
        EXPECT_EQ (r, k > 5 ? 5 - k : 0);
    }
}
