/*
 * Tests the shared engine frame through FrameTestEngine, whose core only negates samples, so a
 * negated sample marks core output and an unchanged one marks the dry path. The cases cover
 * parameter names, defaults and out-of-range indices, the middle threshold of both switches,
 * stereo announcements and their delivery to listeners, the decay, smoothing and prime-length
 * laws, on/off crossfades and their reversal, block growth, channel dispatch, level scaling and
 * recovery from non-finite input. Most cases prepare through the local helper, which leaves the
 * engine switched on.
 */
#include "tests/engines/FrameTestEngine.h"
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// Rate and block size come before resetAndInit, and OnBypass is set to 1 before prepareForPlay, so
// the engine starts fully on with no fade pending.
void prepare (FrameTestEngine& e, float fs, int blockSize)
{
    e.setSampleRate (fs);
    e.setMaxBlockSize (blockSize, true);
    e.resetAndInit();
    e.setParameter (0, 1.0f);
    e.prepareForPlay();
}
} // namespace

TEST (EngineFrame, ConstructionSetsDefaultsAndAnnouncesStereoOnce)
{
    FrameTestEngine e;
    EXPECT_STREQ (e.getName(), "FrameTestEngine");
    EXPECT_EQ (e.getNumParameters(), 6);
    EXPECT_EQ (e.getOnOffState(), engineOff);
    EXPECT_EQ (e.getStereoAnnouncementCount(), 1);
    // The default Reverb of 0.5 tapers to 0.8, and 0.8 times the top decay of 0.99 gives 0.792.
    EXPECT_FLOAT_EQ (e.getDecay(), 0.792f);
    EXPECT_EQ (e.getDryLevel(), 1.0f);
    EXPECT_EQ (e.getWetLevel(), 1.0f);

    const char* names[] = { "OnBypass", "StereoOn", "Reverb", "Tone", "DryLevel", "WetLevel" };
    const float defaults[] = { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ (e.getParameterName (i), names[i]);
        EXPECT_EQ (e.getDefaultValue (i), defaults[i]);
        EXPECT_EQ (e.getParameter (i), defaults[i]);
    }
    EXPECT_STREQ (e.getParameterName (6), "");
    EXPECT_STREQ (e.getParameterName (-1), "");
    // StereoOn is the one parameter whose default is 0, so this read cannot be told apart from the
    // out-of-range read of index 7 by its value alone.
    EXPECT_EQ (e.getDefaultValue (1), 0.0f);
    EXPECT_EQ (e.getDefaultValue (7), 0.0f);
}

TEST (EngineFrame, OutOfRangeIndicesAreIgnored)
{
    FrameTestEngine e;
    const float before[] = { e.getParameter (0), e.getParameter (5) };
    e.setParameter (6, 0.9f);
    e.setParameter (-1, 0.9f);
    e.parameterChanged (6);
    e.parameterChanged (-1);
    EXPECT_EQ (e.getParameter (0), before[0]);
    EXPECT_EQ (e.getParameter (5), before[1]);
    // Index -1 and 6 must not reach the on/off logic either: a fresh engine stays off rather than
    // starting a fade.
    EXPECT_EQ (e.getOnOffState(), engineOff);
}

// Every entry point that takes an index, with indices just past either end
// and far outside, on a prepared engine whose neighbouring members are not
// zero: reads give 0 (or ""), writes change nothing.
TEST (EngineFrame, EveryIndexOutsideTheSixIsHarmless)
{
    FrameTestEngine e;
    prepare (e, 48000.0f, 512);
    // Values that differ per slot, so a stray write to a neighbour of the bad index would show in
    // the loop below.
    const float values[] = { 1.0f, 1.0f, 0.25f, 0.75f, 0.125f, 0.875f };
    for (int i = 0; i < 6; ++i)
        e.setParameter (i, values[i]);
    const int stateBefore = e.getOnOffState();

    // The extremes of int guard against index arithmetic that would wrap or overflow before the
    // range check.
    const int indices[] = { 6, 7, -1, -2, 64, 100000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() };
    for (int index : indices)
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (e.getParameter (index), 0.0f);
        EXPECT_STREQ (e.getParameterName (index), "");
        EXPECT_EQ (e.getDefaultValue (index), 0.0f);

        e.setParameter (index, 0.5f);
        e.parameterChanged (index);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (e.getParameter (i), values[i]) << "parameter " << i;
        // A bad index passed to parameterChanged must not start or cancel a fade on this prepared,
        // switched-on engine.
        EXPECT_EQ (e.getOnOffState(), stateBefore);
    }
}

// One rule for both switches, as the host parameters and documents read them: at or above the middle is on.
TEST (EngineFrame, OnOffAndStereoAreOnFromTheMiddleUp)
{
    // 0.4999 and 0.5001 pin the threshold to exactly 0.5, inclusive on the on side.
    const struct { float value; bool on; } cases[] = {
        { 0.0f, false }, { 0.25f, false }, { 0.4999f, false }, { 0.5f, true }, { 0.5001f, true }, { 1.0f, true },
    };
    for (const auto& c : cases)
    {
        // A fresh engine per case, so each switch is read from its first set value and not from a
        // change.
        FrameTestEngine e;
        e.setParameter (0, c.value);
        e.setParameter (1, c.value);
        EXPECT_EQ (e.isOn(), c.on) << c.value;
        EXPECT_EQ (e.isStereoOn(), c.on) << c.value;
    }
}

TEST (EngineFrame, StereoAnnouncementsOnlyOnChange)
{
    FrameTestEngine e;
    // Construction already counted one announcement. 0.0 keeps it off, 1.0 turns it on (2), a
    // second 1.0 and 0.7 stay on, 0.2 turns it off (3), 0.5 is on again (4) and 0.49 off (5): only
    // crossings of the middle count.
    const struct { float value; int expectedTotal; } steps[] = {
        { 0.0f, 1 }, { 1.0f, 2 }, { 1.0f, 2 }, { 0.7f, 2 }, { 0.2f, 3 }, { 0.5f, 4 }, { 0.49f, 5 },
    };
    for (const auto& s : steps)
    {
        e.setParameter (1, s.value);
        EXPECT_EQ (e.getStereoAnnouncementCount(), s.expectedTotal) << s.value;
    }
}

// The announcement reaches a listener as the broadcaster's own messages do, on
// the message thread, once per change, also when StereoOn changes on another
// thread (the audio thread, in the processor): that thread only counts it.
TEST (EngineFrame, StereoAnnouncementsReachAListenerFromTheMessageThread)
{
    struct Listener final : juce::ActionListener
    {
        juce::StringArray received;
        void actionListenerCallback (const juce::String& message) override
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            received.add (message);
        }
    };

    FrameTestEngine e;
    e.setParameter (1, 1.0f); // nobody listens yet: nothing is kept for later
    Listener listener;
    e.addActionListener (&listener);

    // Starting from on, the values 0, 0, 0.5 and 0.25 cross the middle three times, so three
    // messages are expected.
    std::thread other ([&e]
    {
        for (const float value : { 0.0f, 0.0f, 0.5f, 0.25f })
            e.setParameter (1, value);
    });
    other.join();

    // The message thread is pumped until three messages arrive, for at most about a second.
    for (int i = 0; i < 100 && listener.received.size() < 3; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // An extra pump after the three arrived gives any surplus message time to show up, so the
    // exact count below means exactly three.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (listener.received.size(), 3);
    for (const auto& message : listener.received)
        EXPECT_EQ (message, "ModuleViewController arrangeModelInputsOutputs");

    e.removeActionListener (&listener);
    // After removal a further change must reach nobody, so the count stays at three.
    e.setParameter (1, 1.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (listener.received.size(), 3);
}

TEST (EngineFrame, ReverbTaperAndDecayLaw)
{
    // Example: 0.25 tapers to 0.5333333, more than its linear share, and 0.5 to 0.8; both ends
    // stay at 0 and 1.
    const struct { float x; float taper; } cases[] = { { 0.0f, 0.0f }, { 0.5f, 0.8f }, { 1.0f, 1.0f }, { 0.25f, 0.5333333f } };
    for (const auto& c : cases)
        EXPECT_NEAR (EngineTools::reverbTaper (c.x), c.taper, 1e-6f) << c.x;

    FrameTestEngine e;
    e.setParameter (2, 0.0f);
    EXPECT_EQ (e.getDecay(), 0.0f);
    e.setParameter (2, 1.0f);
    // At full Reverb the taper is 1 and the decay stops at 0.99, short of endless sustain.
    EXPECT_FLOAT_EQ (e.getDecay(), 0.99f);
}

TEST (EngineFrame, SmoothingCoefficientAndScaledLengths)
{
    EXPECT_NEAR (EngineTools::smoothingCoefficient (44100.0f), 0.997155f, 1e-6f);

    const float b = 44100.0f / 34125.0f;
    EXPECT_EQ (EngineTools::scaledPrimeLength (b, 468), nextPrime ((int) (b * 468.0f)));
    // With nextDown, 156 times 44100 / 23000 is about 299.1, and 293 is the largest prime at or
    // below it, since 294 to 299 are composite.
    EXPECT_EQ (EngineTools::scaledPrimeLength (44100.0f / 23000.0f, 156, EngineTools::PrimeRule::nextDown), 293);
    // At absurdly low rates every length stays usable.
    EXPECT_EQ (EngineTools::scaledPrimeLength (1.0f / 34125.0f, 468), 2);
    EXPECT_EQ (EngineTools::scaledPrimeLength (1.0f / 23000.0f, 156, EngineTools::PrimeRule::nextDown), 2);
}

TEST (EngineFrame, PrepareWithOnOffZeroPassesBlocksUnchanged)
{
    FrameTestEngine e;
    e.setSampleRate (44100.0f);
    e.setMaxBlockSize (64, true);
    // OnBypass is set to 0 before prepareForPlay, so preparation starts the engine off instead of
    // fading.
    e.setParameter (0, 0.0f);
    e.prepareForPlay();
    std::vector<float> l (64, 0.3f), r (64, -0.2f);
    e.processStereo (l.data(), r.data(), 64);
    // An engine that is fully off never calls the core, and the block keeps its input values.
    EXPECT_EQ (e.coreBlocks, 0);
    EXPECT_EQ (l[10], 0.3f);
    EXPECT_EQ (r[63], -0.2f);
}

TEST (EngineFrame, FadeLengthsFollowTheRate)
{
    // At 100 Hz the fade still lasts at least one sample, so the step of 1 / length stays finite.
    const struct { float fs; int length; } cases[] = { { 44100.0f, 198 }, { 48000.0f, 215 }, { 96000.0f, 431 }, { 100.0f, 1 } };
    for (const auto& c : cases)
    {
        FrameTestEngine e;
        prepare (e, c.fs, 512);
        // Switching off after preparation turns the engine from on to a fade, whose length is read
        // while it runs.
        e.setParameter (0, 0.0f);
        e.parameterChanged (0);
        EXPECT_EQ (e.getFadeLength(), c.length) << c.fs;
        EXPECT_EQ (e.getFadeStep(), 1.0f / (float) c.length);
        EXPECT_EQ (e.getOnOffState(), engineFadingOut);
    }
}

TEST (EngineFrame, FadeOutSnapsResetsOnceThenPassesUnchanged)
{
    FrameTestEngine e;
    prepare (e, 48000.0f, 512);
    const int resetsBefore = e.resetCount;
    e.setParameter (0, 0.0f);
    e.parameterChanged (0);

    std::vector<float> l (512, 1.0f), r (512, 0.5f);
    e.processStereo (l.data(), r.data(), 512);

    // Output = dry x dryGain + (-dry) x wetGain: from -1 up to +1 over the fade.
    EXPECT_EQ (l[0], -1.0f);
    int firstDry = -1;
    for (int i = 0; i < 512; ++i)
        if (l[i] == 1.0f && firstDry < 0)
            firstDry = i;
    // At 48000 Hz the fade lasts 215 samples, so the first unchanged sample falls close to index
    // 215.
    EXPECT_GE (firstDry, 214);
    EXPECT_LE (firstDry, 217);
    for (int i = firstDry; i < 512; ++i)
    {
        ASSERT_EQ (l[i], 1.0f) << i;
        ASSERT_EQ (r[i], 0.5f) << i;
    }
    EXPECT_EQ (e.getOnOffState(), engineOff);
    EXPECT_EQ (e.getDryGain(), 1.0f);
    EXPECT_EQ (e.getWetGain(), 0.0f);
    // The end of the fade-out resets the engine once, clearing its state before the engine rests
    // off.
    EXPECT_EQ (e.resetCount, resetsBefore + 1);

    const int coreBlocks = e.coreBlocks;
    std::fill (l.begin(), l.end(), 0.25f);
    e.processStereo (l.data(), r.data(), 512);
    // Once off, later blocks skip the core and reset nothing more.
    EXPECT_EQ (e.coreBlocks, coreBlocks);
    EXPECT_EQ (l[7], 0.25f);
    EXPECT_EQ (e.resetCount, resetsBefore + 1);
}

TEST (EngineFrame, FadeInEndsInPureCoreOutput)
{
    FrameTestEngine e;
    e.setSampleRate (44100.0f);
    e.setMaxBlockSize (256, true);
    e.setParameter (0, 0.0f);
    e.prepareForPlay();
    e.setParameter (0, 1.0f);
    e.parameterChanged (0);
    // Turning on a prepared, off engine starts a fade-in rather than jumping to the core output.
    EXPECT_EQ (e.getOnOffState(), engineFadingIn);

    std::vector<float> m (256, 1.0f);
    e.processMono (m.data(), 256);
    EXPECT_EQ (m[0], 1.0f);
    // At 44100 Hz the fade ends after 198 samples, well inside the 256-sample block, so the last
    // sample is pure core output.
    EXPECT_EQ (m[255], -1.0f);
    EXPECT_EQ (e.getOnOffState(), engineOn);
    EXPECT_EQ (e.getWetGain(), 1.0f);
}

TEST (EngineFrame, FadeReversalContinuesFromTheCurrentGains)
{
    FrameTestEngine e;
    prepare (e, 44100.0f, 64);
    e.setParameter (0, 0.0f);
    e.parameterChanged (0);
    std::vector<float> l (50, 1.0f), r (50, 1.0f);
    // 50 of the 198 fade samples at 44100 Hz take the wet gain about a quarter of the way down,
    // hence the bounds below.
    e.processStereo (l.data(), r.data(), 50);
    const float wetMidway = e.getWetGain();
    EXPECT_GT (wetMidway, 0.5f);
    EXPECT_LT (wetMidway, 1.0f);

    e.setParameter (0, 1.0f);
    e.parameterChanged (0);
    EXPECT_EQ (e.getOnOffState(), engineFadingIn);
    // Reversal keeps the wet gain where the fade-out left it and fades in from there, so no jump
    // is heard.
    EXPECT_EQ (e.getWetGain(), wetMidway);
}

TEST (EngineFrame, LongerBlockGrowsDryCopiesFirst)
{
    FrameTestEngine e;
    prepare (e, 44100.0f, 512);
    e.setParameter (0, 0.0f);
    e.parameterChanged (0);
    std::vector<float> l (1024, 1.0f), r (1024, 1.0f);
    // A block twice the prepared size grows the frame's block size before it is used, and the
    // 198-sample fade still ends inside it.
    e.processStereo (l.data(), r.data(), 1024);
    EXPECT_EQ (e.getMaxBlockSize(), 1024);
    EXPECT_EQ (l[1023], 1.0f);
    EXPECT_EQ (e.getOnOffState(), engineOff);
}

TEST (EngineFrame, ProcessDispatchByChannelModeAndStereo)
{
    FrameTestEngine e;
    prepare (e, 44100.0f, 8);
    std::vector<float> a (8, 0.5f), b (8, 0.0f);
    // With StereoOn off the mono path runs once on a, and b receives a copy of its output.
    e.process (a.data(), b.data(), 8); // mono, StereoOn off: b is a copy of the processed a
    EXPECT_EQ (a[3], -0.5f);
    EXPECT_EQ (b[3], -0.5f);

    e.setParameter (1, 1.0f);
    std::fill (a.begin(), a.end(), 0.25f);
    std::fill (b.begin(), b.end(), 0.0f);
    // With StereoOn on, a is processed as both channels of a stereo pair, and b takes the right
    // output.
    e.process (a.data(), b.data(), 8); // StereoOn: b gets the processed right of (a, a)
    EXPECT_EQ (b[5], -0.25f);

    e.setChannelMode (3);
    std::fill (a.begin(), a.end(), 0.25f);
    e.process (a.data(), b.data(), 8);
    // In channel mode 3, a keeps its 0.25: the core did not negate it.
    EXPECT_EQ (a[0], 0.25f);
}

TEST (EngineFrame, LevelsRampFromTheirTargetsAfterPreparation)
{
    FrameTestEngine e;
    e.setParameter (4, 0.25f);
    e.setParameter (5, 0.75f);
    EXPECT_EQ (e.getDryLevel(), 0.5f);
    // Each level is twice its parameter: 0.25 gives 0.5, 0.75 gives 1.5, and the default 0.5 gives
    // the 1.0 seen at construction.
    EXPECT_EQ (e.getWetLevel(), 1.5f);
}

TEST (EngineFrame, NonFiniteBlockResetsTheEngineAndTheNextBlockIsClean)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (float value : bad)
    {
        FrameTestEngine e;
        prepare (e, 44100.0f, 64);
        const int resets = e.resetCount;

        std::vector<float> l (64, 0.5f), r (64, 0.5f);
        // One bad sample in the middle of the left channel is enough to trip recovery.
        l[37] = value;
        e.processStereo (l.data(), r.data(), 64);
        EXPECT_EQ (e.resetCount, resets + 1);
        EXPECT_EQ (e.getNonFiniteRecoveryCount(), 1);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (l[(size_t) i], 0.0f);

        std::vector<float> m (64, 0.25f);
        m[3] = value;
        e.processMono (m.data(), 64);
        EXPECT_EQ (e.getNonFiniteRecoveryCount(), 2);

        std::fill (l.begin(), l.end(), 0.5f);
        e.processStereo (l.data(), r.data(), 64);
        // Recovery does not leave the engine stuck: the next clean block is core output again, 0.5
        // negated, and the recovery count stays at 2.
        EXPECT_EQ (l[0], -0.5f);
        EXPECT_EQ (e.getNonFiniteRecoveryCount(), 2);
    }
}
