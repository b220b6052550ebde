/*
 * Checks SpringReverb against its rate tables and parameter laws, then by rendering. The table
 * checks cover loop lengths and taps, chirp terms, decimation bands, the noise table, and how
 * Reverb sets the loop feedbacks and Tone the shelves. The renders cover channel separation,
 * StereoOn, mono against stereo, arrival times in seconds, silence after reset and stability under
 * full-scale noise. The helpers build prepared engines and measure results: shelfGainDb reads a
 * filter's response from its coefficients, strongOnset finds when energy first turns strong, and
 * firstMismatch compares renders sample by sample.
 */
#include "engines/SpringReverb.h"
#include "tests/support/EngineTestSupport.h"
#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <memory>

using namespace EngineTestSupport;

namespace
{
// Returns an engine prepared at fs; most tests use the default settings and 512-sample blocks.
std::unique_ptr<SpringReverb> preparedSpring (float fs, const Settings& s = {}, int blockSize = 512)
{
    auto e = std::make_unique<SpringReverb>(); // about 2 MB: never on the stack
    prepare (*e, fs, blockSize, s);
    return e;
}

// Settings with only Reverb and StereoOn changed from their defaults.
Settings withReverb (float reverb, float stereoOn = 0.0f)
{
    Settings s;
    s.reverb = reverb;
    s.stereoOn = stereoOn;
    return s;
}

/** Magnitude in dB of a biquad's published coefficients at hz. */
double shelfGainDb (const BiquadFilter& f, double hz, double fs)
{
    const auto& c = f.getCoefficients();
    // z1 is e^(-jω) with ω = 2π·hz/fs, so the ratio below is the transfer function with a0 taken
    // as 1; at 15 kHz and 44.1 kHz, ω is about 2.14 rad.
    const auto z1 = std::polar (1.0, -2.0 * 3.14159265358979323846 * hz / fs);
    const auto z2 = z1 * z1;
    const auto h = (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
    // A magnitude of 0.5 would read about -6.02 dB.
    return 20.0 * std::log10 (std::abs (h));
}

/** Start in seconds of the first millisecond whose energy is within 20 dB of
    the strongest millisecond's. */
double strongOnset (const std::vector<float>& x, float fs)
{
    // At 44.1 kHz the window is 44 samples, since 0.001 × 44100 = 44.1 is truncated; a trailing
    // partial window is dropped.
    const size_t window = (size_t) (0.001f * fs);
    std::vector<double> energies;
    for (size_t from = 0; from + window <= x.size(); from += window)
        energies.push_back (energy (x, from, from + window));
    const double strongest = *std::max_element (energies.begin(), energies.end());
    for (size_t k = 0; k < energies.size(); ++k)
        if (energies[k] >= 0.01 * strongest)
            return (double) k * 0.001;
    return -1.0;
}

long firstMismatch (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return (long) i;
    // If one vector is a prefix of the other, the mismatch is reported at the shorter length, so
    // -1 means equal sizes and equal contents.
    return a.size() == b.size() ? -1 : (long) std::min (a.size(), b.size());
}
} // namespace

//==============================================================================
TEST (SpringReverb, LoopLengthsEchoTapsAndSecondTapsByRate)
{
    struct Line
    {
        int length, tapA, tapB, tapOffset;
    };
    const struct
    {
        float fs;
        Line lines[4]; // A low, B low, A high, B high
        int secondTap[4];
    } cases[] = {
        { 44100.0f, { { 2557, 521, 5, 2039 }, { 2927, 587, 5, 2339 }, { 1117, 223, 5, 907 }, { 1277, 257, 5, 1019 } }, { 2579, 2939, 499, 563 } },
        { 48000.0f, { { 2789, 563, 7, 2221 }, { 3181, 641, 7, 2539 }, { 1213, 251, 5, 967 }, { 1399, 281, 5, 1117 } }, { 2797, 3191, 541, 617 } },
        { 96000.0f, { { 5569, 1117, 11, 4441 }, { 6361, 1277, 11, 5077 }, { 2423, 487, 11, 1931 }, { 2767, 557, 11, 2203 } }, { 5591, 6379, 1069, 1223 } },
    };

    for (const auto& c : cases)
    {
        // Each rate gets a freshly prepared engine, and the loop-length getter must agree with the
        // delay line's own length.
        const auto e = preparedSpring (c.fs);
        for (int i = 0; i < SpringReverb::numLoops; ++i)
        {
            const auto& line = e->getLoopDelay (i);
            EXPECT_EQ (e->getLoopLength (i), c.lines[i].length) << c.fs << " loop " << i;
            EXPECT_EQ (line.getLength(), c.lines[i].length) << c.fs << " loop " << i;
            EXPECT_EQ (line.getTapA(), c.lines[i].tapA) << c.fs << " loop " << i;
            EXPECT_EQ (line.getTapB(), c.lines[i].tapB) << c.fs << " loop " << i;
            EXPECT_EQ (line.getTapOffset(), c.lines[i].tapOffset) << c.fs << " loop " << i;
            EXPECT_EQ (e->getSecondTap (i), c.secondTap[i]) << c.fs << " loop " << i;
        }
    }
}

TEST (SpringReverb, ChirpTermsAt44100)
{
    // With the first two arguments fixed, raising the third from 0.7 to 0.777 lowers the term from
    // 89 to 63.
    EXPECT_EQ (SpringReverb::chirpTerm (44100.0f, 4350.0f, 0.7f), 89);
    EXPECT_EQ (SpringReverb::chirpTerm (44100.0f, 4350.0f, 0.777f), 63);
}

TEST (SpringReverb, DecimationAndTwoTimesPathByRate)
{
    const struct
    {
        float fs;
        bool twoTimes;
        int low, high, mask;
    } cases[] = {
        { 22050.0f, false, 3, 1, 0 },  { 34049.0f, false, 3, 1, 0 },  { 34050.0f, false, 5, 2, 1 },
        { 44100.0f, false, 5, 2, 1 },  { 45999.0f, false, 5, 2, 1 },  { 46000.0f, true, 11, 2, 1 },
        { 47999.0f, true, 11, 2, 1 },  { 48000.0f, true, 11, 2, 1 },  { 60000.0f, true, 11, 2, 1 },
        { 68000.0f, false, 10, 4, 3 }, { 96000.0f, false, 11, 4, 3 }, { 136199.0f, false, 11, 4, 3 },
        { 136200.0f, false, 20, 8, 7 }, { 176400.0f, false, 20, 8, 7 }, { 192000.0f, false, 22, 8, 7 },
    };

    // One engine is reused, so setSampleRate alone must settle the band. The cases sit on both
    // sides of each edge. The low decimation steps at 34050 and 136200 Hz, and the two-times path
    // runs from 46000 Hz through at least 60000 Hz but is off again at 68000 Hz. In every row the
    // mask equals the high decimation minus one.
    auto e = std::make_unique<SpringReverb>();
    for (const auto& c : cases)
    {
        e->setSampleRate (c.fs);
        EXPECT_EQ (e->isHighRate(), c.twoTimes) << c.fs;
        EXPECT_EQ (e->getLowDecimation(), c.low) << c.fs;
        EXPECT_EQ (e->getHighDecimation(), c.high) << c.fs;
        EXPECT_EQ (e->getHighDecimationMask(), c.mask) << c.fs;
    }
}

TEST (SpringReverb, NoiseTableStartsWithTheSeededGeneratorValues)
{
    const auto e = std::make_unique<SpringReverb>();
    // The table is read without any preparation, so it must already be filled after construction.
    const float* table = e->getNoiseTable();
    EXPECT_FLOAT_EQ (table[0], 0.57701343f);
    EXPECT_FLOAT_EQ (table[1], 0.50816369f);
    EXPECT_FLOAT_EQ (table[2], 0.64763331f);
    for (int i = 0; i < SpringReverb::noiseTableSize; ++i)
        ASSERT_TRUE (table[i] >= 0.0f && table[i] <= 1.0f) << i;
}

//==============================================================================
TEST (SpringReverb, ReverbLawSetsAllFourFeedbacksAtOnce)
{
    // In each row the feedback is -0.815 times the decay: at 0.5, 0.815 × 0.84506 ≈ 0.68872, and
    // Reverb 0 gives no feedback at all.
    const struct { float x, decay, feedback; } cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.84506f, -0.68872f }, { 1.0f, 1.0f, -0.815f },
    };
    auto e = std::make_unique<SpringReverb>();
    for (const auto& c : cases)
    {
        // Only parameter 2 is set, yet all four loops must take the same feedback at once, without
        // any block being processed.
        e->setParameter (2, c.x);
        EXPECT_NEAR (e->getDecay(), c.decay, 1e-5f) << c.x;
        for (int i = 0; i < SpringReverb::numLoops; ++i)
            EXPECT_NEAR (e->getLoopFeedback (i), c.feedback, 1e-5f) << c.x << " loop " << i;
    }
}

TEST (SpringReverb, DecayAndToneSetThroughTheEngineBaseReachTheLoopsAndShelves)
{
    // The processor and the tools hold engines by their base: a setting made
    // there must do everything the spring's own call does.
    constexpr float fs = 44100.0f;
    // Three engines start from the same preparation: one is the baseline, one is set through
    // SpringReverb's own calls, and one is set through a ReverbEngineBase reference.
    const auto untouched = preparedSpring (fs);
    const auto direct = preparedSpring (fs);
    const auto viaBase = preparedSpring (fs);

    direct->setDecay (0.3f);
    direct->setTone (0.1f);
    direct->updateToneFilters();
    ReverbEngineBase& base = *viaBase;
    base.setDecay (0.3f);
    base.setTone (0.1f);
    // Both engines push the new Tone to the shelves with the same updateToneFilters call.
    viaBase->updateToneFilters();

    for (int i = 0; i < SpringReverb::numLoops; ++i)
    {
        EXPECT_EQ (viaBase->getLoopFeedback (i), direct->getLoopFeedback (i)) << "loop " << i;
        EXPECT_NE (viaBase->getLoopFeedback (i), untouched->getLoopFeedback (i)) << "loop " << i;
    }

    const auto x = noise (8192, 21u, 0.5f);
    const auto fromDirect = renderMono (*direct, x, 512);
    const auto fromBase = renderMono (*viaBase, x, 512);
    // Equal state must give bit-identical renders, while the baseline must differ somewhere,
    // proving the settings changed something.
    EXPECT_EQ (firstMismatch (fromBase, fromDirect), -1);
    EXPECT_NE (firstMismatch (fromBase, renderMono (*untouched, x, 512)), -1);
    for (int spring = 0; spring < 2; ++spring)
        EXPECT_NEAR (shelfGainDb (viaBase->getToneShelf (spring), 15000.0, fs), -5.4, 0.02) << spring;
}

TEST (SpringReverb, ReverbZeroIsASinglePassThroughEachLoop)
{
    // With feedback the tail recirculates for seconds; without it, what is
    // left a second later is only the decay of the chirps' own filters.
    constexpr float fs = 44100.0f;
    // Each Reverb value gets a two-second impulse response: early energy is the first second and
    // late energy the rest.
    const int length = 2 * (int) fs;
    double late[2] {}, early[2] {};
    const float reverbs[2] = { 0.0f, 0.5f };
    for (int k = 0; k < 2; ++k)
    {
        const auto e = preparedSpring (fs, withReverb (reverbs[k]));
        const auto out = renderMono (*e, impulse (length), 512);
        ASSERT_TRUE (allFinite (out));
        early[k] = energy (out, 0, (size_t) fs);
        late[k] = energy (out, (size_t) fs);
    }
    ASSERT_GT (early[0], 0.0);
    // Without feedback, the late second must carry less than 1e-20 of the early energy, while
    // Reverb 0.5 must keep more than a millionth of it.
    EXPECT_LT (late[0], 1e-20 * early[0]);
    EXPECT_GT (late[1], 1e-6 * early[1]);
}

TEST (SpringReverb, ToneShelfIsMinusSixToZeroDecibelsAboveOneKilohertz)
{
    constexpr float fs = 44100.0f;
    const struct { float x, highDb; } cases[] = { { 0.0f, -6.0f }, { 0.5f, -1.857f }, { 1.0f, 0.0f } };
    // Each case gets a fresh engine, so the shelf starts from the Tone used at preparation.
    const std::vector<float> silence (64, 0.0f);
    for (const auto& c : cases)
    {
        const auto e = preparedSpring (fs);
        e->setParameter (3, c.x);
        renderMono (*e, silence, 64);
        // The setting alone does not reach the audio path (prepared at Tone 0.5).
        EXPECT_NEAR (shelfGainDb (e->getToneShelf (0), 15000.0, fs), -1.857, 0.02) << c.x;

        // The coefficients are taken up by the next block.
        e->parameterChanged (3);
        renderMono (*e, silence, 64);
        for (int spring = 0; spring < 2; ++spring)
        {
            const auto& shelf = e->getToneShelf (spring);
            EXPECT_NEAR (shelfGainDb (shelf, 15000.0, fs), c.highDb, 0.02) << c.x;
            EXPECT_NEAR (shelfGainDb (shelf, 20000.0, fs), c.highDb, 0.02) << c.x;
            // At 50 Hz the shelf stays at 0 dB for every Tone, while 15 and 20 kHz go from -6 dB
            // at 0, through -1.857 dB at 0.5, to no cut at 1.
            EXPECT_NEAR (shelfGainDb (shelf, 50.0, fs), 0.0, 0.02) << c.x;
        }
    }
}

//==============================================================================
TEST (SpringReverb, ChannelsNeverMixInEitherFormAtAnyReverb)
{
    constexpr int length = 3 * 8192;
    for (float fs : { 44100.0f, 48000.0f })
        for (float stereoOn : { 0.0f, 1.0f })
            for (float reverb : { 0.0f, 0.5f, 1.0f })
            {
                const auto e = preparedSpring (fs, withReverb (reverb, stereoOn));
                // An impulse goes into the left channel and silence into the right, at every rate,
                // form and Reverb value: the left must answer and the right must stay exactly
                // silent.
                const auto out = renderStereo (*e, { impulse (length), std::vector<float> (length, 0.0f) }, 512);
                EXPECT_GT (peak (out.left), 1e-4f) << fs << " " << stereoOn << " " << reverb;
                EXPECT_EQ (firstAbove (out.right, 0.0f), -1) << fs << " " << stereoOn << " " << reverb;
            }
}

TEST (SpringReverb, StereoOnOffGivesIdenticalChannelsOnGivesDifferentOnes)
{
    const auto x = noise (16384, 41u, 0.5f);
    for (float fs : { 44100.0f, 48000.0f })
    {
        const auto off = preparedSpring (fs, withReverb (0.7f, 0.0f));
        const auto same = renderStereo (*off, { x, x }, 512);
        EXPECT_EQ (firstMismatch (same.left, same.right), -1) << fs;

        const auto on = preparedSpring (fs, withReverb (0.7f, 1.0f));
        const auto differ = renderStereo (*on, { x, x }, 512);
        std::vector<float> diff (x.size());
        for (size_t i = 0; i < x.size(); ++i)
            diff[i] = differ.left[i] - differ.right[i];
        // With StereoOn at 1, the difference between the channels must carry more than 1% of the
        // left channel's energy.
        EXPECT_GT (energy (diff), 0.01 * energy (differ.left)) << fs;
    }
}

TEST (SpringReverb, MonoIsExactlyTheLeftChannelOfTheStereoOffForm)
{
    // The mono core carries both springs in one block's two states; with the
    // same settings that must give the stereo core's left channel bit for bit.
    const auto left = noise (12000, 7u, 0.5f);
    const auto right = noise (12000, 8u, 0.5f);
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        const auto stereo = preparedSpring (fs, withReverb (0.8f));
        const auto mono = preparedSpring (fs, withReverb (0.8f));
        const auto s = renderStereo (*stereo, { left, right }, 256);
        const auto m = renderMono (*mono, left, 256);
        // The stereo engine also received a different right input, yet its left output must still
        // equal the mono render exactly.
        EXPECT_EQ (firstMismatch (s.left, m), -1) << fs;
        EXPECT_GT (peak (m), 0.01f) << fs;
    }
}

TEST (SpringReverb, EarliestArrivalsAt44100AreTheHighLoopsPreDelays)
{
    // StereoOn off: every high loop reads the ring 1117 (A) or 1277 (B) samples
    // back. StereoOn on: the left channel's A high loop and the right channel's
    // B high loop read at their second taps, 499 and 563.
    constexpr float fs = 44100.0f;
    // With StereoOn off, both channels first answer at 1117, the A high loop's length; with it on,
    // they answer at 499 and 563, the high loops' second taps in the 44.1 kHz table.
    const struct { float stereoOn; long left, right; } cases[] = { { 0.0f, 1117, 1117 }, { 1.0f, 499, 563 } };
    for (const auto& c : cases)
    {
        const auto e = preparedSpring (fs, withReverb (0.5f, c.stereoOn));
        const auto s = renderStereo (*e, { impulse (4096), impulse (4096) }, 512);
        const long first[2] = { firstAbove (s.left, 0.0f), firstAbove (s.right, 0.0f) };
        const long expected[2] = { c.left, c.right };
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_GE (first[ch], expected[ch]) << c.stereoOn << " channel " << ch;
            EXPECT_LT (first[ch], expected[ch] + 8) << c.stereoOn << " channel " << ch; // the high loops answer at once
        }
    }

    // Mono follows the left channel of the StereoOn-off form, so it too first answers at 1117.
    const auto mono = preparedSpring (fs, withReverb (0.5f));
    const long first = firstAbove (renderMono (*mono, impulse (4096), 512), 0.0f);
    EXPECT_GE (first, 1117);
    EXPECT_LT (first, 1117 + 8);
}

TEST (SpringReverb, ArrivalAndLoopTimesInSecondsAreTheSameAtEveryRate)
{
    // The loops are given in seconds, so their echoes must come at the same
    // times at every rate, also where the longest loops need more than 16384
    // samples of memory (384 kHz). Without feedback the response is the
    // single pass: the high loops' pre-delay first, then the much stronger
    // low loops'. With feedback the first strong recirculation follows one
    // low loop later. Above 192 kHz the chirps keep the 192 kHz band's
    // decimation, which shortens their dispersion by a few milliseconds.
    struct Times
    {
        double earliest, lowLoops, recirculation;
    };
    const auto measure = [] (float fs)
    {
        const int length = (int) (0.2f * fs);
        // With no feedback the response is the single pass through each loop; with Reverb at 1 it
        // also carries recirculations.
        const auto single = renderMono (*preparedSpring (fs, withReverb (0.0f)), impulse (length), 512);
        const auto looped = renderMono (*preparedSpring (fs, withReverb (1.0f)), impulse (length), 512);
        std::vector<float> recirculated (single.size());
        for (size_t i = 0; i < single.size(); ++i)
            recirculated[i] = looped[i] - single[i];
        return Times { (double) firstAbove (single, 0.0f) / fs, strongOnset (single, fs), strongOnset (recirculated, fs) };
    };

    const Times reference = measure (48000.0f);
    // At 48 kHz the earliest arrival is the A high loop's 1213 samples, about 25.3 ms. The low
    // loops answer near 60 ms and recirculate near 120 ms, one low loop later.
    EXPECT_NEAR (reference.earliest, 1213.0 / 48000.0, 0.0005);
    EXPECT_NEAR (reference.lowLoops, 0.06, 0.003);
    EXPECT_NEAR (reference.recirculation, 0.12, 0.005);
    for (float fs : { 96000.0f, 192000.0f, 384000.0f })
    {
        // Each higher rate, 384 kHz included, must land within the same tolerances of the 48 kHz
        // times.
        const Times t = measure (fs);
        EXPECT_NEAR (t.earliest, reference.earliest, 0.0005) << fs;
        EXPECT_NEAR (t.lowLoops, reference.lowLoops, 0.003) << fs;
        EXPECT_NEAR (t.recirculation, reference.recirculation, 0.005) << fs;
    }
}

TEST (SpringReverb, SilenceAfterResetIsExactlyZero)
{
    for (float fs : { 44100.0f, 48000.0f })
    {
        const auto e = preparedSpring (fs, withReverb (1.0f, 1.0f));
        renderStereo (*e, { noise (8192, 3u), noise (8192, 4u) }, 512);
        renderMono (*e, noise (8192, 5u), 512);
        // Stereo and mono blocks both ran on noise before the reset, so the reset must clear the
        // state that each of them used.
        e->forwardReset();

        const std::vector<float> zeros (8192, 0.0f);
        const auto s = renderStereo (*e, { zeros, zeros }, 512);
        EXPECT_EQ (firstAbove (s.left, 0.0f), -1) << fs;
        EXPECT_EQ (firstAbove (s.right, 0.0f), -1) << fs;
        // A second reset precedes the mono render, so the mono path is also checked from cleared
        // state.
        e->forwardReset();
        EXPECT_EQ (firstAbove (renderMono (*e, zeros, 512), 0.0f), -1) << fs;
    }
}

TEST (SpringReverb, FullScaleNoiseAtFullReverbStaysFiniteAndBounded)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Sanitizer builds run two seconds instead of sixty.
    constexpr double seconds = 2.0;
#else
    constexpr double seconds = 60.0;
#endif
    // Dry and wet both at unity: full-scale dry plus a tail that must not build up.
    for (float fs : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        auto e = std::make_unique<SpringReverb>();
        // Each rate gets its own seed, for example 45100 at 44.1 kHz, and StereoOn is on only at
        // 48 kHz.
        const uint32_t seed = 1000u + (uint32_t) fs;
        const float p = fullScaleNoiseRunPeak (*e, fs, seconds, fs == 48000.0f ? 1.0f : 0.0f, seed);
        EXPECT_TRUE (std::isfinite (p)) << fs << " seed " << seed;
        EXPECT_LT (p, 4.0f) << fs << " seed " << seed;
        // Over the whole run the peak must exceed 1 yet stay under 4.
        EXPECT_GT (p, 1.0f) << fs << " seed " << seed;
    }
}
