/*
 * Checks ShimmerReverb in six ways: how its diffusers, allpasses, tank delays and taps scale with
 * rate, that they stay valid at very low rates, how Reverb and Tone map, how preparation differs
 * from reset, that the pitch shifter is set an octave up, and that a sine gains its octave in the
 * wet output. Length checks use setSampleRate and getters alone; the others render through
 * prepared engines from the fixtures.
 */
#include "tests/engines/TankEngineFixtures.h"
#include "engines/ShimmerReverb.h"
#include "tests/support/ToneMeasure.h"

using namespace TankEngineFixtures;

namespace
{
// Expected values at one rate: there is no early delay, and the eight taps pair up as k and 4 + k
// against tank delay k.
struct ShimmerLengths
{
    float fs;
    int depth;
    int diffusers[4];
    int modAllpasses[4];
    int tankAllpasses[4];
    int tankDelays[4];
    int taps[8];
};

// Reference lengths at 23000 Hz scaled by (fs + fs) / 46000 in single precision and
// moved down to the largest prime not above them.
const ShimmerLengths shimmerLengths[] = {
    { 44100.0f, 95, { 293, 421, 631, 857 }, { 2393, 2753, 3023, 2441 }, { 3347, 2557, 3797, 2647 },
      { 6823, 5641, 7621, 8521 }, { 0, 3593, 4013, 5351, 0, 1759, 2357, 4339 } },
    { 48000.0f, 104, { 317, 463, 691, 929 }, { 2609, 3011, 3301, 2657 }, { 3643, 2801, 4133, 2879 },
      { 7417, 6143, 8297, 9257 }, { 0, 3911, 4363, 5827, 0, 1913, 2557, 4729 } },
};
} // namespace

TEST (ShimmerReverb, LengthsDepthAndTapsFollowTheRate)
{
    for (const auto& c : shimmerLengths)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz");
        auto shimmer = std::make_unique<ShimmerReverb>();
        shimmer->setSampleRate (c.fs);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (shimmer->getDiffuser (k).getLength(), c.diffusers[k]) << k;
            EXPECT_EQ (shimmer->getModAllpass (k).getLength(), c.modAllpasses[k]) << k;
            EXPECT_EQ (shimmer->getModAllpass (k).getDepth(), c.depth) << k;
            EXPECT_EQ (shimmer->getTankAllpass (k).getLength(), c.tankAllpasses[k]) << k;
            EXPECT_EQ (shimmer->getTankDelay (k).getLength(), c.tankDelays[k]) << k;
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (shimmer->getTapOffset (i), c.taps[i]) << "tap " << i;
    }
}

TEST (ShimmerReverb, LowRatesKeepEveryLengthAndTapInBounds)
{
    // At these rates the scaled lengths fall far below a host's. Each diffuser and tank allpass
    // must still keep two samples, each depth must stay under its modulated line's length, and
    // taps k and 4 + k must fit tank delay k.
    for (float fs : { 1.0f, 100.0f, 149.0f, 1000.0f })
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz");
        auto shimmer = std::make_unique<ShimmerReverb>();
        shimmer->setSampleRate (fs);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_GE (shimmer->getDiffuser (k).getLength(), 2);
            EXPECT_GE (shimmer->getTankAllpass (k).getLength(), 2);
            EXPECT_LT (shimmer->getModAllpass (k).getDepth(), shimmer->getModAllpass (k).getLength());
            EXPECT_LE (shimmer->getTapOffset (k), shimmer->getTankDelay (k).getLength());
            EXPECT_LE (shimmer->getTapOffset (4 + k), shimmer->getTankDelay (k).getLength());
        }
    }
}

TEST (ShimmerReverb, ReverbAndToneLaws)
{
    // Reverb through the taper, Tone taken as it is.
    const struct { float value, decay, tone; } cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.792f, 0.5f }, { 0.8f, 0.9410874f, 0.8f }, { 1.0f, 0.99f, 1.0f },
    };
    auto shimmer = std::make_unique<ShimmerReverb>();
    for (const auto& c : cases)
    {
        // Both parameters get the same value. Decay goes through a taper, so 0.8 gives about 0.941
        // rather than 0.8 × 0.99, while tone must equal the value exactly.
        shimmer->setParameter (2, c.value);
        shimmer->setParameter (3, c.value);
        EXPECT_NEAR (shimmer->getDecay(), c.decay, 1e-4f) << c.value;
        EXPECT_EQ (shimmer->getTone(), c.tone) << c.value;
    }
}

TEST (ShimmerReverb, PreparationNeitherResetsNorGlides)
{
    // The processor resets the engine itself before preparing it, so
    // preparation alone keeps the tail, with the tone already at its value.
    auto shimmer = prepared<ShimmerReverb> (0.0f, 0.5f, 1.0f);
    // A quarter second of noise in both channels gives the tank a tail for the preparation to keep
    // or lose.
    renderStereo (*shimmer, { testNoise ((int) rate / 4), testNoise ((int) rate / 4, 1) }, blockSize);
    shimmer->prepareForPlay();
    EXPECT_EQ (shimmer->getSmoothedTone(), 1.0f);
    EXPECT_GT (peak (renderStereo (*shimmer, { silence (blockSize), silence (blockSize) }, blockSize).left), 0.0f);

    // Every other reset, the pitch shifter included, clears it and restarts the tone glide from 0.
    shimmer->forwardReset();
    // A full second of silence after the reset must come out exactly zero, in every sample.
    const auto after = renderStereo (*shimmer, { silence ((int) rate), silence ((int) rate) }, blockSize);
    EXPECT_EQ (peak (after.left), 0.0f);
    EXPECT_LT (shimmer->getSmoothedTone(), 1.0f);
}

TEST (ShimmerReverb, PitchShifterIsSetAnOctaveUp)
{
    for (float fs : { 44100.0f, 96000.0f })
    {
        auto shimmer = prepared<ShimmerReverb> (0.0f, 0.5f, 0.5f, fs);
        // The delay must be 75 ms in samples, which is 3307.5 at 44.1 kHz and 7200 at 96 kHz, and
        // the feedback must be a quarter.
        EXPECT_NEAR (shimmer->getPitchShifter().getSpeed(), -1.0, 1e-4) << fs << " Hz"; // ratio 2
        EXPECT_NEAR (shimmer->getPitchShifter().getDelay(), 0.075 * fs, 0.01) << fs << " Hz";
        EXPECT_EQ (shimmer->getPitchShifter().getFeedback(), 0.25f) << fs << " Hz";
    }
}

TEST (ShimmerReverb, SineGivesAnOctaveAboveInTheWetOutput)
{
    // The sine runs three seconds so that the window below can skip the start.
    const double fs = rate, f = 375.0; // whole cycles in the one-second window
    std::vector<float> x ((size_t) (3.0 * fs));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = (float) (0.25 * std::sin (2.0 * ToneMeasure::pi * f * (double) n / fs));

    for (float stereoOn : { 0.0f, 1.0f })
    {
        const auto out = renderStereo (*prepared<ShimmerReverb> (stereoOn), { x, x }, blockSize);
        // The one-second window covers seconds 1.5 to 2.5 of the right channel, so 375 Hz and its
        // octave complete whole cycles in it.
        const std::vector<double> window (out.right.begin() + (long) (1.5 * fs), out.right.begin() + (long) (2.5 * fs));
        const double fundamental = ToneMeasure::amplitudeAt (window, f, fs);
        const double octave = ToneMeasure::amplitudeAt (window, 2.0 * f, fs);
        // The probes at 600 and 900 Hz lie between the input and its octave (750 Hz). The
        // fundamental and the octave must each be ten times stronger than them, and the octave
        // must reach a tenth of the fundamental.
        const double between = std::max (ToneMeasure::amplitudeAt (window, 1.6 * f, fs), ToneMeasure::amplitudeAt (window, 2.4 * f, fs));
        EXPECT_GT (fundamental, 10.0 * between) << "StereoOn " << stereoOn;
        EXPECT_GT (octave, 10.0 * between) << "StereoOn " << stereoOn;
        EXPECT_GT (octave, 0.1 * fundamental) << "StereoOn " << stereoOn;
    }
}
