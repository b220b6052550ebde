/*
 * Tests ConcertHallReverb's rate-dependent sizes and its parameter laws through the tank-engine
 * fixtures. A table gives, for each sample rate, the expected lengths of the allpasses, modulated
 * allpasses and delays, the modulation depth and the eight tap offsets. Other tests check the
 * bounds at very low rates, the decay and tone mappings, when a tone change is applied, the
 * decay's glide, the isolation of the halves at zero Reverb and the stereo toggle.
 */
#include "tests/engines/TankEngineFixtures.h"
#include "engines/ConcertHallReverb.h"
#include <array>
#include <cmath>

using namespace TankEngineFixtures;

namespace
{
// One row of expected sizes at one rate; depth is the modulated allpasses' depth and taps are the
// output tap offsets in samples.
struct HallLengths
{
    float fs;
    int depth;
    std::array<int, 10> allpasses;
    std::array<int, 4> modAllpasses;
    std::array<int, 6> delays;
    std::array<int, 8> taps;
};

// Reference lengths scaled by fs / 34125 in single precision and moved up to the next prime.
const HallLengths hallLengths[] = {
    { 34125.0f, 37, { 239, 397, 1949, 821, 1361, 211, 331, 2039, 691, 1459 }, { 613, 1277, 373, 1361 },
      { 1061, 347, 1579, 631, 503, 1579 }, { 479, 631, 313, 11, 41, 0, 193, 1579 } },
    { 44100.0f, 47, { 311, 509, 2521, 1061, 1723, 269, 431, 2633, 907, 1889 }, { 797, 1637, 479, 1733 },
      { 1367, 449, 2039, 809, 647, 2039 }, { 607, 809, 409, 11, 53, 0, 251, 2039 } },
    { 48000.0f, 52, { 337, 557, 2741, 1151, 1877, 293, 463, 2861, 967, 2053 }, { 863, 1777, 521, 1889 },
      { 1483, 487, 2213, 881, 709, 2213 }, { 659, 881, 439, 11, 59, 0, 271, 2213 } },
    { 96000.0f, 104, { 673, 1103, 5471, 2297, 3761, 577, 929, 5717, 1949, 4099 }, { 1721, 3557, 1039, 3769 },
      { 2969, 967, 4423, 1759, 1409, 4423 }, { 1319, 1759, 877, 23, 113, 0, 541, 4423 } },
};

// The line each output tap reads (delay numbers), left set then right set.
constexpr int tapLines[8] = { 5, 4, 2, 6, 2, 1, 5, 6 };

// Reads every tap from 1 to the line's length; a single non-zero stored sample makes the line
// count as not silent.
bool lineIsSilent (const DelayLineS& line)
{
    for (int d = 1; d <= line.getLength(); ++d)
    {
        double v = 0.0;
        line.readTap (d, v);
        if (v != 0.0)
            return false;
    }
    return true;
}
} // namespace

// Blocks are numbered from 1 and taps from 0, matching the accessors' numbering.
TEST (ConcertHallReverb, LengthsDepthAndTapsFollowTheRate)
{
    for (const auto& c : hallLengths)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz");
        auto hall = std::make_unique<ConcertHallReverb>();
        hall->setSampleRate (c.fs);
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ (hall->getAllpass (k).getLength(), c.allpasses[(size_t) k - 1]) << "allpass" << k;
        for (int k = 1; k <= 4; ++k)
        {
            EXPECT_EQ (hall->getModAllpass (k).getLength(), c.modAllpasses[(size_t) k - 1]) << "modAllpass" << k;
            EXPECT_EQ (hall->getModAllpass (k).getDepth(), c.depth) << "modAllpass" << k;
        }
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ (hall->getDelay (k).getLength(), c.delays[(size_t) k - 1]) << "delay" << k;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (hall->getTapOffset (i), c.taps[(size_t) i]) << "tap " << i;
    }
}

// Scaling by the rate would shrink the lengths toward zero here. So each allpass must keep at
// least 2 samples, each depth must stay below its line's length, and each tap must stay within the
// line tapLines names.
TEST (ConcertHallReverb, LowRatesKeepEveryLengthAndTapInBounds)
{
    for (float fs : { 1.0f, 100.0f, 400.0f, 2000.0f })
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz");
        auto hall = std::make_unique<ConcertHallReverb>();
        hall->setSampleRate (fs);
        for (int k = 1; k <= 10; ++k)
            EXPECT_GE (hall->getAllpass (k).getLength(), 2) << "allpass" << k;
        for (int k = 1; k <= 4; ++k)
            EXPECT_LT (hall->getModAllpass (k).getDepth(), hall->getModAllpass (k).getLength()) << "modAllpass" << k;
        for (int i = 0; i < 8; ++i)
            EXPECT_LE (hall->getTapOffset (i), hall->getDelay (tapLines[i]).getLength()) << "tap " << i;
    }
}

TEST (ConcertHallReverb, ReverbAndToneLaws)
{
    // Worked values: 0.5 gives a decay of 0.792 and a cutoff of 4250 Hz, midway between 1000 and
    // 7500, so the cutoff is linear in the value while the decay is not.
    const struct { float value, decay, cutoff; } cases[] = {
        { 0.0f, 0.0f, 1000.0f }, { 0.5f, 0.792f, 4250.0f }, { 1.0f, 0.99f, 7500.0f },
    };
    auto hall = prepared<ConcertHallReverb> (0.0f);
    for (const auto& c : cases)
    {
        hall->setParameter (2, c.value);
        hall->setParameter (3, c.value);
        EXPECT_FLOAT_EQ (hall->getDecay(), c.decay) << c.value;
        // Tone is stored exactly as given, unlike decay, which is mapped.
        EXPECT_EQ (hall->getTone(), c.value);
        // The cutoffs are read only after parameterChanged(3), because setParameter alone does not
        // apply the tone (see the next test).
        hall->parameterChanged (3);
        EXPECT_FLOAT_EQ (hall->getToneCutoffLeft(), c.cutoff) << c.value;
        EXPECT_FLOAT_EQ (hall->getToneCutoffRight(), c.cutoff) << c.value;
    }
}

TEST (ConcertHallReverb, ToneIsHeardOnlyAfterParameterChanged)
{
    const int n = (int) rate / 2;
    const auto x = testNoise (n);
    const auto reference = renderMono (*prepared<ConcertHallReverb> (0.0f), x, blockSize);

    auto hall = prepared<ConcertHallReverb> (0.0f);
    hall->setParameter (3, 0.0f);
    // Tone 0 set without parameterChanged must render exactly like the untouched hall.
    EXPECT_EQ (renderMono (*hall, x, blockSize), reference);

    hall = prepared<ConcertHallReverb> (0.0f);
    hall->setParameter (3, 0.0f);
    hall->parameterChanged (3);
    EXPECT_NE (renderMono (*hall, x, blockSize), reference);
}

TEST (ConcertHallReverb, DecayGlidesWithTheSameTimeConstantAtEveryRate)
{
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        auto hall = prepared<ConcertHallReverb> (0.0f, 0.5f, 0.5f, fs);
        EXPECT_EQ (hall->getSmoothedDecay(), hall->getDecay()) << fs << " Hz: no glide after preparation";

        hall->setParameter (2, 1.0f);
        // One time constant in samples, 0.05·fs/2π: at 48000 Hz, lround(381.97) = 382.
        const int timeConstant = (int) std::lround (0.05 * fs / (2.0 * 3.141592653589793));
        renderMono (*hall, silence (timeConstant), blockSize);
        // After one time constant a one-pole glide covers 1 − e^−1 ≈ 63.2% of the step from 0.792
        // to 0.99, about 0.917.
        const float expected = 0.792f + (0.99f - 0.792f) * (1.0f - (float) std::exp (-1.0));
        EXPECT_NEAR (hall->getSmoothedDecay(), expected, 0.002f) << fs << " Hz";

        // Twenty more time constants leave about e^−21 of the step, far inside the 1e-4 tolerance.
        renderMono (*hall, silence (20 * timeConstant), blockSize);
        EXPECT_NEAR (hall->getSmoothedDecay(), 0.99f, 1.0e-4f) << fs << " Hz";
    }
}

TEST (ConcertHallReverb, ReverbZeroSendsNothingBetweenTheHalves)
{
    // One loop (StereoOn on): left input feeds the left half, right input the right half.
    const int n = (int) rate / 2;
    // Left input leaves delays 4 to 6 empty, and right input leaves delays 1 to 3 empty, but only
    // at Reverb 0.
    const struct { bool leftInput; int firstSilentLine; } cases[] = { { true, 4 }, { false, 1 } };
    for (const auto& c : cases)
        for (float reverb : { 0.0f, 0.5f })
        {
            auto hall = prepared<ConcertHallReverb> (1.0f, reverb);
            const auto x = testNoise (n);
            renderStereo (*hall, { c.leftInput ? x : silence (n), c.leftInput ? silence (n) : x }, blockSize);
            // At Reverb 0.5 the same lines must hold signal, so the check also shows that the two
            // halves do feed each other.
            for (int line = c.firstSilentLine; line < c.firstSilentLine + 3; ++line)
                EXPECT_EQ (lineIsSilent (hall->getDelay (line)), reverb == 0.0f)
                    << "delay" << line << ", Reverb " << reverb << (c.leftInput ? ", left input" : ", right input");
        }
}

// The toggle clears the tail (checked for every tank engine) and restarts the decay's glide.
TEST (ConcertHallReverb, StereoToggleRestartsTheDecayGlide)
{
    auto hall = prepared<ConcertHallReverb> (0.0f);
    hall->setParameter (1, 1.0f);
    // One sample is enough to apply the toggle; a smoothed decay under 0.01 then shows the glide
    // started again from near zero.
    renderStereo (*hall, { silence (1), silence (1) }, 1);
    EXPECT_LT (hall->getSmoothedDecay(), 0.01f);
}
