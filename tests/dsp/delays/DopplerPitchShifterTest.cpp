#include "dsp/delays/DopplerPitchShifter.h"
#include "tests/support/ToneMeasure.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

void prepare (DopplerPitchShifter& p, float fs, float semitones, float fineTune, float feedback, float delayTime)
{
    p.setSampleRate (fs);
    p.reset();
    p.setSemitones (semitones);
    p.setFineTune (fineTune);
    p.setFeedback (feedback);
    p.setDelayTime (delayTime);
    p.recalculate();
}

// The shimmer engine's setting: an octave up, 25 % feedback, 75 ms.
void prepareOctaveUp (DopplerPitchShifter& p, float fs, float feedback)
{
    prepare (p, fs, 12.0f, 0.5f, feedback, 0.075f);
}

std::vector<double> sine (double f, double fs, int n)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = std::sin (2.0 * pi * f * i / fs);
    return x;
}

// The frequency from lo to hi, in steps of step Hz, with the largest amplitude in x.
double dominantFrequency (const std::vector<double>& x, double fs, int lo, int hi, int step)
{
    int best = lo;
    double bestAmplitude = -1.0;
    for (int f = lo; f <= hi; f += step)
    {
        const double a = ToneMeasure::amplitudeAt (x, f, fs);
        if (a > bestAmplitude)
        {
            bestAmplitude = a;
            best = f;
        }
    }
    return best;
}
} // namespace

TEST (DopplerPitchShifter, ConstructionDefaults)
{
    DopplerPitchShifter p;
    EXPECT_STREQ (p.getName(), "Pitch Shifter");
    EXPECT_EQ (p.getSemitones(), 12.0f);
    EXPECT_EQ (p.getFineTune(), 0.5f);
    EXPECT_EQ (p.getFeedback(), 0.0f);
    EXPECT_EQ (p.getDelayTime(), 0.0f);
    EXPECT_EQ (p.getDelay(), 22.0);
    EXPECT_EQ (p.getWindow(), 0.0);
    EXPECT_EQ (p.getBufferLength(), 0);
}

TEST (DopplerPitchShifter, StateAfterRecalculate)
{
    struct Case
    {
        float fs, semitones, fineTune, delayTime;
        double shift; // semitones the settings stand for
        int bufferLength;
        double delay;
    };
    const Case cases[] = {
        { 44100.0f, 12.0f, 0.5f, 0.075f, 12.0, 32768, 3307.5 }, // the shimmer engine's setting
        { 48000.0f, 12.0f, 0.5f, 0.075f, 12.0, 32768, 3600.0 },
        { 96000.0f, 12.0f, 0.5f, 0.075f, 12.0, 65536, 7200.0 },
        { 192000.0f, 12.0f, 0.5f, 0.075f, 12.0, 131072, 14400.0 },
        { 22050.0f, 12.0f, 0.5f, 0.0f, 12.0, 16384, 0.0 },
        { 65536.0f, 12.0f, 0.5f, 0.0f, 12.0, 32768, 0.0 },     // exactly half: no rounding up
        { 44100.0f, 0.0f, 0.5f, 0.01f, 0.0, 32768, 441.0 },    // no shift
        { 44100.0f, -12.7f, 0.5f, 0.05f, -12.0, 32768, 2205.0 }, // truncated toward zero
        { 44100.0f, 0.0f, 0.0f, 0.05f, -1.0, 32768, 2205.0 },  // fine tune spans -1 ...
        { 44100.0f, 7.9f, 1.0f, 0.05f, 8.0, 32768, 2205.0 },   // ... to +1 semitone
        { 44100.0f, 12.0f, 0.5f, 2.0f, 12.0, 32768, 32767.0 }, // delay limited to the memory
        { 44100.0f, 12.0f, 0.5f, -0.1f, 12.0, 32768, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, " << c.semitones << " st, fine " << c.fineTune);
        DopplerPitchShifter p;
        prepare (p, c.fs, c.semitones, c.fineTune, 0.0f, c.delayTime);

        const double ratio = std::pow (2.0, c.shift / 12.0);
        const double window = (std::abs (ratio - 1.0) * 0.399 + 0.001) * c.fs;
        EXPECT_EQ (p.getBufferLength(), c.bufferLength);
        EXPECT_NEAR (p.getDelay(), c.delay, 1e-3);
        EXPECT_NEAR (p.getSpeed(), 1.0 - ratio, 1e-5);
        EXPECT_NEAR (p.getWindow(), window, 1e-5 * c.fs);
        EXPECT_EQ (p.getTapPosition1(), ratio >= 1.0 - 1e-9 ? p.getWindow() : 0.0);
        EXPECT_EQ (p.getTapPosition2(), p.getWindow() * 0.5);
    }
}

TEST (DopplerPitchShifter, NoShiftDelaysTheInputThroughTheSecondTap)
{
    // At ratio 1 the taps stand still: tap 1 at the window's end weighs 0 and
    // tap 2 at its middle weighs 1, reading delay + W/2 - 1 samples back. A
    // ramp shows the read position exactly, fraction included.
    DopplerPitchShifter p;
    prepare (p, 44100.0f, 0.0f, 0.5f, 0.0f, 0.01f);
    const double lag = p.getDelay() + p.getWindow() * 0.5 - 1.0;
    for (int n = 0; n < 2000; ++n)
    {
        double s = (double) n;
        p.processMonoSample (s);
        if (n > lag + 1.0)
        {
            ASSERT_NEAR (s, n - lag, 1e-9) << "sample " << n;
        }
    }
}

TEST (DopplerPitchShifter, OctaveUpDoublesTheFrequency)
{
    // Left and right carry different tones through the stereo form, so a
    // write position that advanced once per channel would break the interval.
    struct Case { float fs, feedback; double fLeft, fRight; };
    const Case cases[] = {
        { 44100.0f, 0.0f, 220.0, 330.0 },
        { 44100.0f, 0.25f, 220.0, 330.0 },
        { 96000.0f, 0.25f, 150.0, 400.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, feedback " << c.feedback);
        DopplerPitchShifter p;
        prepareOctaveUp (p, c.fs, c.feedback);
        const int settle = (int) c.fs, length = (int) c.fs / 2; // 2 Hz bins
        const auto inL = sine (c.fLeft, c.fs, settle + length), inR = sine (c.fRight, c.fs, settle + length);
        std::vector<double> outL, outR;
        for (int i = 0; i < settle + length; ++i)
        {
            double l = inL[(size_t) i], r = inR[(size_t) i];
            p.processStereoSample (l, r);
            if (i >= settle)
            {
                outL.push_back (l);
                outR.push_back (r);
            }
        }
        EXPECT_EQ (dominantFrequency (outL, c.fs, 50, 1500, 2), 2.0 * c.fLeft);
        EXPECT_EQ (dominantFrequency (outR, c.fs, 50, 1500, 2), 2.0 * c.fRight);
        EXPECT_LT (ToneMeasure::amplitudeAt (outL, c.fLeft, c.fs), 1e-3);
        if (c.feedback > 0.0f) // the second pass through the feedback: two octaves up
        {
            EXPECT_GT (ToneMeasure::amplitudeAt (outL, 4.0 * c.fLeft, c.fs), 0.1);
        }
    }
}

TEST (DopplerPitchShifter, StereoRunsEachChannelLikeTheMonoForm)
{
    DopplerPitchShifter stereo, monoLeft, monoRight;
    for (auto* p : { &stereo, &monoLeft, &monoRight })
        prepareOctaveUp (*p, 48000.0f, 0.25f);

    for (int i = 0; i < 20000; ++i)
    {
        const double inL = std::sin (0.01 * i) + 0.2, inR = 0.5 * std::sin (0.037 * i);
        double l = inL, r = inR, ml = inL, mr = inR;
        stereo.processStereoSample (l, r);
        monoLeft.processMonoSample (ml);
        monoRight.processMonoSample (mr);
        ASSERT_EQ (l, ml) << "sample " << i;
        ASSERT_EQ (r, mr) << "sample " << i;
    }
    EXPECT_EQ (stereo.getWriteIndex(), monoLeft.getWriteIndex());
    EXPECT_EQ (stereo.getTapPosition1(), monoLeft.getTapPosition1());
}

TEST (DopplerPitchShifter, FeedbackHighpassesBlockTheDcOfASteadyInput)
{
    // The fed-back part of the output is the difference to a shifter without
    // feedback. Its DC decays; the windows' ripple (not a constant sum) stays.
    DopplerPitchShifter dry, fed;
    prepareOctaveUp (dry, 44100.0f, 0.0f);
    prepareOctaveUp (fed, 44100.0f, 0.25f);
    const int period = (int) std::lround (fed.getWindow()); // the ripple repeats each window
    double earlyPeak = 0.0, lateSum = 0.0, latePeak = 0.0;
    const int total = 40 * period;
    for (int i = 0; i < total; ++i)
    {
        double a = 1.0, b = 1.0;
        dry.processMonoSample (a);
        fed.processMonoSample (b);
        const double d = b - a;
        if (i < 3 * period)
            earlyPeak = std::max (earlyPeak, std::abs (d));
        if (i >= total - 10 * period)
        {
            lateSum += d;
            latePeak = std::max (latePeak, std::abs (d));
        }
    }
    EXPECT_GT (earlyPeak, 0.1);
    EXPECT_LT (std::abs (lateSum / (10.0 * period)), 1e-4);
    EXPECT_LT (latePeak, 0.02);
}

TEST (DopplerPitchShifter, ResetClearsTheSignalButKeepsTheTaps)
{
    DopplerPitchShifter p;
    prepareOctaveUp (p, 44100.0f, 0.25f);
    for (int i = 0; i < 10000; ++i)
    {
        double l = std::sin (0.05 * i), r = 1.0;
        p.processStereoSample (l, r);
    }
    const double tap1 = p.getTapPosition1(), tap2 = p.getTapPosition2();
    ASSERT_NE (tap1, p.getWindow()); // the taps have moved since recalculate

    p.reset();
    EXPECT_EQ (p.getTapPosition1(), tap1);
    EXPECT_EQ (p.getTapPosition2(), tap2);
    EXPECT_EQ (p.getWriteIndex(), 0);
    for (int i = 0; i < 40000; ++i)
    {
        double l = 0.0, r = 0.0;
        p.processStereoSample (l, r);
        ASSERT_EQ (l, 0.0) << "sample " << i;
        ASSERT_EQ (r, 0.0) << "sample " << i;
    }
}

TEST (DopplerPitchShifter, ShorterMemoryRestartsAWritePositionBeyondIt)
{
    DopplerPitchShifter p;
    prepareOctaveUp (p, 96000.0f, 0.25f);
    for (int i = 0; i < 40000; ++i)
    {
        double s = 0.5;
        p.processMonoSample (s);
    }
    ASSERT_GE (p.getWriteIndex(), 32768);

    p.setSampleRate (44100.0f); // no reset: the write position must still fit
    EXPECT_EQ (p.getBufferLength(), 32768);
    EXPECT_EQ (p.getWriteIndex(), 0);

    p.setSampleRate (96000.0f); // a position inside the new memory stays
    for (int i = 0; i < 5; ++i)
    {
        double s = 0.5;
        p.processMonoSample (s);
    }
    p.setSampleRate (192000.0f);
    EXPECT_EQ (p.getWriteIndex(), 5);
}

// The window weights come from a table of one tap cycle, filled as the taps
// first pass; each must be the very sine of the tap's position at every step,
// over several cycles (the second tap joins the table at its first jump), for
// falling and rising taps, after a change of rate or pitch, and where the
// cycle is longer than the table.
TEST (DopplerPitchShifter, WindowWeightsAreTheSineOfEachTapPosition)
{
    struct Case
    {
        float fs, semitones, fineTune;
        bool table;
    };
    const Case cases[] = {
        { 48000.0f, 12.0f, 0.5f, true },  { 44100.0f, 12.0f, 0.5f, true }, { 96000.0f, 24.0f, 0.5f, true },
        { 48000.0f, -12.0f, 0.5f, true }, { 48000.0f, 1.0f, 0.5f, true }, { 48000.0f, 0.0f, 0.52f, true },
        { 48000.0f, 0.0f, 0.5f, false },
    };

    DopplerPitchShifter p; // one shifter throughout: each case changes its rate and pitch
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, " << c.semitones << " semitones, fine " << c.fineTune);
        prepare (p, c.fs, c.semitones, c.fineTune, 0.25f, 0.075f);
        EXPECT_EQ (p.getWeightTableFill(), 0); // a preparation computes no weights

        const double cycle = p.getSpeed() != 0.0 ? p.getWindow() / std::abs (p.getSpeed()) : 0.0;
        const int steps = std::min (200000, (int) (3.0 * cycle) + 20000);
        int mismatches = 0;
        double x = 0.0;
        for (int i = 0; i < steps; ++i)
        {
            for (int tap = 0; tap < 2; ++tap)
            {
                const double position = tap == 0 ? p.getTapPosition1() : p.getTapPosition2();
                if (p.getTapWeight (tap) != std::sin (pi * position / p.getWindow()))
                    ++mismatches;
            }
            x = std::sin (0.01 * i);
            p.processMonoSample (x);
        }
        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (p.getWeightTableFill() > 0, c.table);
        if (c.table && cycle < p.getBufferLength())
        {
            EXPECT_EQ (p.getWeightTableFill(), (int) std::ceil (cycle - 1.0e-6)) << "one whole cycle";
        }
    }
}
