/*
 * Checks four things about RoomReverb: how it scales delay lengths, modulation depth and tap
 * offsets with the sample rate, that they stay usable at very low rates, how parameters 2 and 3
 * map to decay and tone, and when its smoothed tone restarts. Most cases build a fresh engine on
 * the heap and read the results back through getters, so only the tone test renders audio.
 */
#include "tests/engines/TankEngineFixtures.h"
#include "engines/RoomReverb.h"
#include <array>

using namespace TankEngineFixtures;

namespace
{
// Expected values at one rate, with one entry per index that the getters below take.
struct RoomLengths
{
    float fs;
    int depth;
    std::array<int, 4> diffusersA, diffusersB, modAllpasses, tankAllpasses;
    int earlyDelay;
    std::array<int, 4> tankDelays;
    std::array<int, 16> taps;
};

// Reference lengths scaled by fs / 44100 in single precision and moved up to the next prime.
const RoomLengths roomLengths[] = {
    { 44100.0f, 40, { 157, 223, 337, 557 }, { 191, 257, 307, 499 }, { 1259, 947, 1283, 1181 }, { 1553, 1361, 1381, 1399 }, 3001,
      { 2861, 3163, 2477, 3571 },
      { 2423, 1637, 1163, 2333, 2633, 1949, 1201, 2017, 181, 1201, 2579, 2953, 269, 1277, 2267, 2957 } },
    { 48000.0f, 43, { 173, 251, 367, 599 }, { 211, 277, 331, 547 }, { 1361, 1031, 1399, 1277 }, { 1693, 1471, 1511, 1511 }, 3271,
      { 3119, 3433, 2699, 3889 },
      { 2647, 1777, 1277, 2539, 2879, 2129, 1307, 2203, 197, 1301, 2797, 3209, 293, 1381, 2467, 3217 } },
    { 96000.0f, 87, { 347, 487, 727, 1193 }, { 409, 557, 659, 1087 }, { 2729, 2053, 2791, 2557 }, { 3389, 2927, 3011, 3011 }, 6547,
      { 6229, 6857, 5393, 7789 },
      { 5273, 3557, 2531, 5077, 5737, 4229, 2617, 4391, 397, 2609, 5591, 6421, 577, 2753, 4931, 6449 } },
};
} // namespace

TEST (RoomReverb, LengthsDepthAndTapsFollowTheRate)
{
    // For example, diffuser A 0 at 48 kHz is 157 × 48000 / 44100 ≈ 170.9, and the next prime up is
    // 173, the table's value.
    for (const auto& c : roomLengths)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz");
        auto room = std::make_unique<RoomReverb>();
        room->setSampleRate (c.fs);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (room->getDiffuserA (k).getLength(), c.diffusersA[(size_t) k]) << k;
            EXPECT_EQ (room->getDiffuserB (k).getLength(), c.diffusersB[(size_t) k]) << k;
            EXPECT_EQ (room->getModAllpass (k).getLength(), c.modAllpasses[(size_t) k]) << k;
            EXPECT_EQ (room->getModAllpass (k).getDepth(), c.depth) << k;
            EXPECT_EQ (room->getTankAllpass (k).getLength(), c.tankAllpasses[(size_t) k]) << k;
            EXPECT_EQ (room->getTankDelay (k).getLength(), c.tankDelays[(size_t) k]) << k;
        }
        EXPECT_EQ (room->getEarlyDelay().getLength(), c.earlyDelay);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (room->getTapOffset (i), c.taps[(size_t) i]) << "tap " << i;
    }
}

// Rates far below any host rate push the scaled lengths toward zero. Even so, every allpass must
// keep two samples, each depth must stay under its line's length, taps k and 4 + k must fit tank
// delay k, and taps 8 to 15 must fit the early delay. At 44.1 kHz the largest of those, 2957, sits
// under the early delay's 3001.
TEST (RoomReverb, LowRatesKeepEveryLengthAndTapInBounds)
{
    for (float fs : { 1.0f, 100.0f, 569.0f, 2000.0f })
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz");
        auto room = std::make_unique<RoomReverb>();
        room->setSampleRate (fs);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_GE (room->getDiffuserA (k).getLength(), 2);
            EXPECT_GE (room->getDiffuserB (k).getLength(), 2);
            EXPECT_GE (room->getTankAllpass (k).getLength(), 2);
            EXPECT_LT (room->getModAllpass (k).getDepth(), room->getModAllpass (k).getLength());
            EXPECT_LE (room->getTapOffset (k), room->getTankDelay (k).getLength());
            EXPECT_LE (room->getTapOffset (4 + k), room->getTankDelay (k).getLength());
        }
        for (int i = 8; i < 16; ++i)
            EXPECT_LE (room->getTapOffset (i), room->getEarlyDelay().getLength());
    }
}

TEST (RoomReverb, ReverbAndToneLaws)
{
    // Parameter 2 sets decay and 3 sets tone; both get the same value, so 0.5 gives a decay of
    // 0.792 (0.8 of the 0.99 reached at 1) and a tone of 0.8.
    const struct { float value, decay, tone; } cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.792f, 0.8f }, { 1.0f, 0.99f, 1.0f },
    };
    auto room = std::make_unique<RoomReverb>();
    for (const auto& c : cases)
    {
        room->setParameter (2, c.value);
        room->setParameter (3, c.value);
        EXPECT_FLOAT_EQ (room->getDecay(), c.decay) << c.value;
        EXPECT_FLOAT_EQ (room->getTone(), c.tone) << c.value;
    }
}

TEST (RoomReverb, ToneGlidesFromDarkAfterEveryResetButPreparation)
{
    // Right after preparation the smoothed tone already sits at its target of 1 instead of gliding
    // toward it.
    auto room = prepared<RoomReverb> (0.0f, 0.5f, 1.0f);
    EXPECT_EQ (room->getSmoothedTone(), 1.0f);
    room->forwardReset();
    // One stereo sample after a forward reset is enough to read where the glide starts, which must
    // be near zero.
    renderStereo (*room, { silence (1), silence (1) }, 1);
    EXPECT_LT (room->getSmoothedTone(), 0.01f);

    // Preparation keeps the StereoOn the stereo core last ran with, so a change
    // made before it still resets the network, and the tone, at the first stereo block.
    room = prepared<RoomReverb> (0.0f, 0.5f, 1.0f);
    renderStereo (*room, { silence (blockSize), silence (blockSize) }, blockSize);
    room->setParameter (1, 1.0f);
    room->prepareForPlay();
    // A mono block leaves the pending StereoOn change alone, so the tone stays at 1 until the next
    // stereo block.
    renderMono (*room, silence (blockSize), blockSize);
    EXPECT_EQ (room->getSmoothedTone(), 1.0f);
    renderStereo (*room, { silence (1), silence (1) }, 1);
    EXPECT_LT (room->getSmoothedTone(), 0.01f);
}
