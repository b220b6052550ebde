/*
 * Tests PlateReverb3's rate-dependent layout and laws: delay, allpass and tap lengths and the
 * chirp decimation factor at several rates, the chirp's group delay matched by the high band,
 * bounds at very low rates, the Reverb and Tone laws, the mono sum feeding the tank in StereoOn,
 * and how preparation and other resets treat the tone smoothing.
 */
#include "tests/engines/TankEngineFixtures.h"
#include "engines/PlateReverb3.h"
#include <cmath>

using namespace TankEngineFixtures;

namespace
{
// One row of expected layout per sample rate: the modulation depth, the chirp decimation factor
// and every delay length and tap offset.
struct PlateLengths
{
    float fs;
    int depth;
    int decimation;
    int diffusers[4];
    int modAllpasses[4];
    int tankAllpasses[8];
    int tankDelays[4];
    int taps[8];
};

// Reference lengths at 46000 Hz scaled by fs / 46000 in single precision and moved up
// to the next prime; tankAllpasses[3] always takes the length of modAllpasses[2].
const PlateLengths plateLengths[] = {
    { 46000.0f, 35, 2, { 157, 223, 337, 449 }, { 787, 643, 587, 379 }, { 1231, 947, 787, 587, 1451, 1151, 983, 1187 },
      { 1559, 1949, 1693, 2447 }, { 0, 337, 293, 1801, 0, 929, 0, 2267 } },
    { 44100.0f, 33, 2, { 149, 223, 331, 431 }, { 751, 617, 557, 359 }, { 1181, 907, 751, 557, 1399, 1097, 941, 1151 },
      { 1499, 1867, 1607, 2347 }, { 0, 331, 281, 1721, 0, 887, 0, 2179 } },
    { 48000.0f, 36, 2, { 163, 233, 347, 467 }, { 821, 673, 607, 397 }, { 1289, 991, 821, 607, 1523, 1193, 1031, 1237 },
      { 1627, 2029, 1753, 2551 }, { 0, 349, 307, 1871, 0, 967, 0, 2371 } },
    { 96000.0f, 73, 4, { 331, 467, 701, 937 }, { 1637, 1361, 1217, 787 }, { 2579, 1973, 1637, 1217, 3037, 2389, 2053, 2467 },
      { 3253, 4073, 3499, 5107 }, { 0, 701, 613, 3761, 0, 1931, 0, 4733 } },
};
} // namespace

TEST (PlateReverb3, LengthsDepthTapsAndDecimationFollowTheRate)
{
    for (const auto& c : plateLengths)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz");
        auto plate = std::make_unique<PlateReverb3>();
        plate->setSampleRate (c.fs);
        // The decimation factor is checked first, since at 46000, 44100 and 48000 Hz it is 2 and
        // at 96000 Hz it is 4, while the depth roughly doubles with the rate.
        EXPECT_EQ (plate->getDecimationFactor(), c.decimation);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (plate->getDiffuser (k).getLength(), c.diffusers[k]) << k;
            EXPECT_EQ (plate->getModAllpass (k).getLength(), c.modAllpasses[k]) << k;
            EXPECT_EQ (plate->getModAllpass (k).getDepth(), c.depth) << k;
            EXPECT_EQ (plate->getTankDelay (k).getLength(), c.tankDelays[k]) << k;
        }
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ (plate->getTankAllpass (i).getLength(), c.tankAllpasses[i]) << i;
            EXPECT_EQ (plate->getTapOffset (i), c.taps[i]) << "tap " << i;
        }
    }
}

TEST (PlateReverb3, DecimationKeepsTheChirpNearItsDesignRate)
{
    // Each pair of neighbouring rates straddles one switch of the factor, so the boundaries are
    // pinned to within one hertz.
    const struct { float fs; int factor; } cases[] = {
        { 22050.0f, 1 }, { 32000.0f, 1 }, { 34049.0f, 1 }, { 34050.0f, 2 }, { 48000.0f, 2 }, { 67999.0f, 2 },
        { 68000.0f, 4 }, { 96000.0f, 4 }, { 136199.0f, 4 }, { 136200.0f, 8 }, { 192000.0f, 8 },
    };
    for (const auto& c : cases)
    {
        auto plate = std::make_unique<PlateReverb3>();
        plate->setSampleRate (c.fs);
        EXPECT_EQ (plate->getDecimationFactor(), c.factor) << c.fs << " Hz";
    }
}

TEST (PlateReverb3, HighBandWaitsForTheChirpsGroupDelayAtTheCrossover)
{
    for (float fs : { 44100.0f, 96000.0f, 192000.0f })
    {
        auto plate = prepared<PlateReverb3> (0.0f, 0.5f, 0.5f, fs);
        EXPECT_EQ (plate->getChirp().getNumStages(), 100);
        // The expected coefficient goes through float first, matching a value stored in single
        // precision and read back as double.
        EXPECT_EQ (plate->getChirp().getCoefficient(), (double) -0.85f);

        // Group delay at 10 kHz of 100 sections with a = -0.85 in z^-M, M the decimation factor.
        const double m = plate->getDecimationFactor();
        const double w = 2.0 * 3.14159265358979323846 * 10000.0 / fs;
        const double a = -0.85;
        const double groupDelay = 100.0 * m * (1.0 - a * a) / (1.0 + 2.0 * a * std::cos (m * w) + a * a);
        // The high band is delayed by the whole samples of the chirp's group delay, rounded down,
        // so both bands line up at the crossover.
        EXPECT_EQ (plate->getHighDelay().getDelay(), (int) std::floor (groupDelay)) << fs << " Hz";
    }
}

TEST (PlateReverb3, LowRatesKeepEveryLengthAndTapInBounds)
{
    // Rates from 1 Hz up to 2000 Hz, where scaled lengths collapse toward their floor of 2.
    for (float fs : { 1.0f, 100.0f, 299.0f, 2000.0f })
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz");
        auto plate = std::make_unique<PlateReverb3>();
        plate->setSampleRate (fs);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_GE (plate->getDiffuser (k).getLength(), 2);
            // The modulation depth must stay below the allpass length, or the modulated read would
            // reach beyond the buffer.
            EXPECT_LT (plate->getModAllpass (k).getDepth(), plate->getModAllpass (k).getLength());
            EXPECT_LE (plate->getTapOffset (k), plate->getTankDelay (k).getLength());
            EXPECT_LE (plate->getTapOffset (4 + k), plate->getTankDelay (k).getLength());
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_GE (plate->getTankAllpass (i).getLength(), 2);
    }
}

TEST (PlateReverb3, ReverbAndToneLaws)
{
    const struct { float value, decay, tone; } cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.792f, 0.8f }, { 1.0f, 0.99f, 1.0f },
    };
    auto plate = std::make_unique<PlateReverb3>();
    for (const auto& c : cases)
    {
        plate->setParameter (2, c.value);
        plate->setParameter (3, c.value);
        EXPECT_FLOAT_EQ (plate->getDecay(), c.decay) << c.value;
        EXPECT_FLOAT_EQ (plate->getTone(), c.tone) << c.value;
    }
}

TEST (PlateReverb3, StereoOnHearsOnlyTheSumOfALeftOnlyInput)
{
    // One tank takes (left + right) / 2, so a left-only input equals half of it on both sides.
    const auto x = testNoise ((int) rate);
    std::vector<float> half (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        half[i] = x[i] * 0.5f;

    const auto leftOnly = renderStereo (*prepared<PlateReverb3> (1.0f), { x, silence ((int) rate) }, blockSize);
    const auto centred = renderStereo (*prepared<PlateReverb3> (1.0f), { half, half }, blockSize);
    EXPECT_EQ (leftOnly.left, centred.left);
    EXPECT_EQ (leftOnly.right, centred.right);
    // The two outputs still differ, so the tank produces stereo from its single mono input.
    EXPECT_NE (leftOnly.left, leftOnly.right);
}

TEST (PlateReverb3, PreparationResetsAndSkipsTheToneGlide)
{
    auto plate = prepared<PlateReverb3> (0.0f, 0.5f, 1.0f);
    renderStereo (*plate, { testNoise (blockSize), testNoise (blockSize, 1) }, blockSize);
    // Preparation snaps the smoothed tone to its target of 1 instead of gliding there.
    plate->prepareForPlay();
    EXPECT_EQ (plate->getSmoothedTone(), 1.0f);
    const auto after = renderStereo (*plate, { silence (blockSize), silence (blockSize) }, blockSize);
    // Silence after preparation comes out silent, so preparation also cleared the tank of the
    // noise rendered before it.
    EXPECT_EQ (peak (after.left), 0.0f);

    // Any other reset glides the tone up from the full lowpass.
    plate->forwardReset();
    // One sample is enough to see where the glide starts after a reset other than preparation.
    renderStereo (*plate, { silence (1), silence (1) }, 1);
    EXPECT_LT (plate->getSmoothedTone(), 0.01f);
}
