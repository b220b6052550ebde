/*
 * The spring reverb's per-sample core, and the choice per block between it and the chunked core.
 * runCoreStereo and runCoreMono pick the plain or two-times path, pack the buffers and call
 * runBlock. runBlock reads the settings once, then either hands the block to chunkedCore or runs
 * core sample by sample. Each sample, core feeds the input ring, runs the low loops (ring tap, own
 * feedback and a share of the high loops) through a decimated chirp, then the high loops through a
 * band split, and mixes wet and dry in place. The ring position, loop states, highLoopValue and
 * both decimation counters carry over from one call to the next.
 */
#include "engines/SpringReverb.h"

// The per-sample signal path. Values travel in lanes: stereo has four (A left,
// B left, A right, B right, the order of loopState and highLoopValue), mono two
// (A, B). A two-channel block of a kind with A and B members carries one
// spring's left and right in stereo; in mono its A member carries spring A in
// its left state and spring B in its right state.

namespace
{
    // Lanes 0 and 2 are spring A's left and right, and lanes 1 and 3 are spring B's, so each
    // paired block takes one spring's two lanes; channelOf maps lanes 0,1 to channel 0 and lanes
    // 2,3 to channel 1.
    struct StereoWiring
    {
        static constexpr int channels = 2;
        static constexpr int lanes = 4;
        static constexpr int channelOf (int lane) noexcept { return lane >> 1; }

        // A block of a paired kind: a on spring A's left and right, b on spring B's.
        template <typename Block>
        static void pairs (Block& a, Block& b, double* v) noexcept
        {
            a.processStereoSample (v[0], v[2]);
            b.processStereoSample (v[1], v[3]);
        }

        template <typename Block>
        static void pairHighpass (Block& a, Block& b, double* v) noexcept
        {
            a.processStereoHighpass (v[0], v[2]);
            b.processStereoHighpass (v[1], v[3]);
        }

        // Blocks that each spring owns.
        template <typename Block>
        static void springs (Block (&blocks)[2], double* v) noexcept { pairs (blocks[0], blocks[1], v); }

        // The two springs' cascades in one pass, so their dependency chains overlap.
        template <typename Cascade>
        static void chirps (Cascade (&c)[2], double* v) noexcept
        {
            Cascade::processStereoPair (c[0], v[0], v[2], c[1], v[1], v[3]);
        }

        static void delays (ChirpDelayLine& a, ChirpDelayLine& b, double* v, float lfoA, float lfoB) noexcept
        {
            a.processModulatedStereo (v[0], v[2], lfoA);
            b.processModulatedStereo (v[1], v[3], lfoB);
        }

        template <typename Block>
        static void perChannel (Block& block, double* c) noexcept { block.processStereoSample (c[0], c[1]); }

        static void inputHighpass (OnePole& f, double* c) noexcept { f.processStereoHighpass (c[0], c[1]); }
    };

    // Lane 0 is spring A and lane 1 is spring B, both fed from the single channel; a paired kind's
    // A member runs them as its left and right states.
    struct MonoWiring
    {
        static constexpr int channels = 1;
        static constexpr int lanes = 2;
        static constexpr int channelOf (int) noexcept { return 0; }

        // The A member serves both springs; the B member is not touched.
        template <typename Block>
        static void pairs (Block& a, Block&, double* v) noexcept { a.processStereoSample (v[0], v[1]); }

        template <typename Block>
        static void pairHighpass (Block& a, Block&, double* v) noexcept { a.processStereoHighpass (v[0], v[1]); }

        template <typename Block>
        static void springs (Block (&blocks)[2], double* v) noexcept
        {
            blocks[0].processMonoSample (v[0]);
            blocks[1].processMonoSample (v[1]);
        }

        template <typename Cascade>
        static void chirps (Cascade (&c)[2], double* v) noexcept { Cascade::processMonoPair (c[0], v[0], c[1], v[1]); }

        static void delays (ChirpDelayLine& a, ChirpDelayLine& b, double* v, float lfoA, float lfoB) noexcept
        {
            a.processModulatedMono (v[0], lfoA);
            b.processModulatedMono (v[1], lfoB);
        }

        template <typename Block>
        static void perChannel (Block& block, double* c) noexcept { block.processMonoSample (c[0]); }

        static void inputHighpass (OnePole& f, double* c) noexcept { f.processMonoHighpass (c[0]); }
    };
} // namespace

// Worked through with stereoForm set: lane 0 (A, left) and lane 3 (B, right) read their spring's
// second tap with positive feedback, while lanes 1 and 2 read the full loop length with negated
// feedback. Without stereoForm every lane reads the full loop with positive feedback, and mono
// uses only lanes 0 and 1.
SpringBlockSettings SpringReverb::blockSettings (bool stereoForm) const noexcept
{
    SpringBlockSettings s {};
    for (int lane = 0; lane < 4; ++lane)
    {
        const int spring = lane & 1; // 0 = A, 1 = B
        const int channel = lane >> 1;
        const bool second = stereoForm && spring == channel;
        const double sign = stereoForm && ! second ? -1.0 : 1.0;
        const int low = spring == 0 ? aLow : bLow;
        const int high = spring == 0 ? aHigh : bHigh;

        s.lowTap[lane] = second ? secondTap[low] : loopLength[low];
        s.highTap[lane] = second ? secondTap[high] : loopLength[high];
        s.lowFeedback[lane] = sign * (double) loopFeedback[low].load (std::memory_order_relaxed);
        s.highFeedback[lane] = sign * (double) loopFeedback[high].load (std::memory_order_relaxed);
    }
    s.lowGain = (double) lowDecimation;
    s.lowLast = lowDecimationLast;
    s.highGain = (double) highDecimation;
    s.highMask = highDecimationMask;
    return s;
}

//==============================================================================
void SpringReverb::runCoreStereo (float* left, float* right, int n) noexcept
{
    takeToneRequest();
    if (highRate)
        processCoreStereoHighRate (left, right, n);
    else
        processCoreStereo (left, right, n);
}

void SpringReverb::runCoreMono (float* samples, int n) noexcept
{
    takeToneRequest();
    if (highRate)
        processCoreMonoHighRate (samples, n);
    else
        processCoreMono (samples, n);
}

void SpringReverb::processCoreStereo (float* left, float* right, int n) noexcept
{
    float* const buffers[2] = { left, right };
    runBlock<StereoWiring, false> (buffers, n);
}

void SpringReverb::processCoreMono (float* samples, int n) noexcept
{
    // A one-entry buffer array: MonoWiring has one channel, so only buffers[0] is read.
    runBlock<MonoWiring, false> (&samples, n);
}

void SpringReverb::processCoreStereoHighRate (float* left, float* right, int n) noexcept
{
    float* const buffers[2] = { left, right };
    runBlock<StereoWiring, true> (buffers, n);
}

void SpringReverb::processCoreMonoHighRate (float* samples, int n) noexcept
{
    runBlock<MonoWiring, true> (&samples, n);
}

template <typename Wiring, bool twoTimes>
void SpringReverb::runBlock (float* const* buffers, int n) noexcept
{
    constexpr bool stereo = Wiring::channels == 2;
    // The settings are read once per block, so feedback and tap changes take effect only at block
    // boundaries; mono never takes the stereo form.
    const SpringBlockSettings s = blockSettings (stereo && stereoOn.load (std::memory_order_relaxed));
    const bool chunked = ! perSampleCore.load (std::memory_order_relaxed);
    // A limit of 0 means the loops leave no room for a run, so core must produce the samples
    // instead.
    const int chunkLength = chunked ? SpringReverbChunkedCore::chunkLimit (*this, s) : 0;
    if (chunkLength > 0)
        chunkedCore.process<stereo, twoTimes> (*this, buffers, n, s, chunkLength);
    else
        core<Wiring, twoTimes> (buffers, n, s);
}

//==============================================================================
template <typename Wiring>
void SpringReverb::lowChirpSection (double* v, double gain, int last) noexcept
{
    // The chirp runs on one sample in q; scaling by q keeps the band's level.
    if (lowDecimationCounter == 0)
    {
        Wiring::chirps (lowChirp, v);
        for (int j = 0; j < Wiring::lanes; ++j)
            v[j] *= gain;
    }
    else
    {
        for (int j = 0; j < Wiring::lanes; ++j)
            v[j] = 0.0;
    }
    // The counter cycles from 0 to last and persists across blocks: with last = 3 the chirp fires
    // on one sample in four, the other three pass zeros, and the gain of 4 restores the level.
    lowDecimationCounter = lowDecimationCounter < last ? lowDecimationCounter + 1 : 0;
}

// The counter advances on both sub-samples, so on this path the chirp's firing schedule counts at
// twice the rate.
template <typename Wiring>
void SpringReverb::twoTimesSection (double* v, double gain, int last) noexcept
{
    // Zero-stuffed to twice the rate (x 2 keeps the level), decimated chirp, back to fs.
    Wiring::pairs (resampleFilter[0], resampleFilter[1], v);

    double u[Wiring::lanes];
    for (int sub = 0; sub < 2; ++sub)
    {
        for (int j = 0; j < Wiring::lanes; ++j)
            u[j] = sub == 0 ? v[j] * 2.0 : 0.0;
        // Sub-sample 0 carries 2v and sub-sample 1 carries zero, so each fs sample becomes two
        // samples at twice the rate.
        Wiring::pairs (resampleFilter[4], resampleFilter[5], u);
        lowChirpSection<Wiring> (u, gain, last);
        Wiring::pairs (resampleFilter[6], resampleFilter[7], u);
    }

    // Only the second sub-sample's value reaches the output lowpass; the first one's pass only
    // advances the filters' states, which keeps every second sample at twice the rate.
    Wiring::pairs (resampleFilter[2], resampleFilter[3], u);
    for (int j = 0; j < Wiring::lanes; ++j)
        v[j] = u[j];
}

template <typename Wiring>
void SpringReverb::highBandSection (double* g, double gain, int mask) noexcept
{
    // Below 10 kHz through the decimated high chirp; above it through the
    // highpass pair and the chirp's group delay at 10 kHz; then recombined.
    double upper[Wiring::lanes];
    for (int j = 0; j < Wiring::lanes; ++j)
        upper[j] = g[j];

    Wiring::pairs (crossLow[0], crossLow[2], g);
    // Masking before the test wraps the counter: with mask = 3 the chirp fires when the counter is
    // 0, 4, 8 and so on, one sample in four, and gain makes up the level.
    highDecimationCounter &= mask;
    if (highDecimationCounter != 0)
    {
        for (int j = 0; j < Wiring::lanes; ++j)
            g[j] = 0.0;
    }
    else
    {
        Wiring::chirps (highChirp, g);
        for (int j = 0; j < Wiring::lanes; ++j)
            g[j] *= gain;
    }
    ++highDecimationCounter;
    Wiring::pairs (crossLow[1], crossLow[3], g);

    // The upper band takes the unfiltered copy made before the crossover lowpass, so the two
    // halves start from the same input.
    Wiring::pairs (crossHigh[0], crossHigh[2], upper);
    Wiring::pairs (crossHigh[1], crossHigh[3], upper);
    Wiring::springs (highBandDelay, upper);

    // The next sample's low loops (through highShare), this sample's high-loop state and the wet
    // mix all read this value.
    for (int j = 0; j < Wiring::lanes; ++j)
        highLoopValue[j] = g[j] + upper[j];
}

template <typename Wiring, bool twoTimes>
void SpringReverb::core (float* const* buffers, int n, const SpringBlockSettings& s) noexcept
{
    constexpr int lanes = Wiring::lanes;
    constexpr int channels = Wiring::channels;
    // loopState's first four doubles are the low loops' feedback values, and the next four are the
    // high loops'.
    double* const lowState = loopState;
    double* const highState = loopState + 4;
    int w = ringWriteIndex;

    for (int i = 0; i < n; ++i)
    {
        const float lfoA = sineLfo.nextSampleNoGlide();
        const float lfoB = cosineLfo.nextSampleNoGlide();

        double dry[channels], h[channels];
        for (int c = 0; c < channels; ++c)
            dry[c] = h[c] = (double) buffers[c][i];

        // Taps are read as (w - tap) & ringMask, which wraps negative differences: with mask 1023,
        // w = 5 and tap = 10 give index 1019.
        w &= ringMask;
        Wiring::inputHighpass (inputHighpass, h);
        for (int c = 0; c < channels; ++c)
            inputRing[c][w] = -h[c];

        // Low loops: ring after the pre-delay, own feedback, 0.05 of the high loop.
        double v[lanes];
        // Each lane reads its own channel's ring at its own tap, after the ring has taken this
        // sample's input at w.
        for (int j = 0; j < lanes; ++j)
            v[j] = highShare * highLoopValue[j] + inputRing[Wiring::channelOf (j)][(w - s.lowTap[j]) & ringMask]
                   + s.lowFeedback[j] * lowState[j];
        Wiring::pairHighpass (lowLoopHighpass[0], lowLoopHighpass[1], v);

        if constexpr (twoTimes)
        {
            twoTimesSection<Wiring> (v, s.lowGain, s.lowLast);
        }
        else
        {
            Wiring::pairs (lowPreFilter[0], lowPreFilter[1], v);
            lowChirpSection<Wiring> (v, s.lowGain, s.lowLast);
            Wiring::pairs (lowPostFilter[0], lowPostFilter[1], v);
        }

        // lowState is overwritten with the chirp output; the delay line and tone shelf then work
        // on it in place, so the next sample's feedback reads the delayed, shelved value. v keeps
        // the undelayed chirp output for the direct path.
        for (int j = 0; j < lanes; ++j)
            lowState[j] = v[j];
        Wiring::delays (loopDelay[aLow], loopDelay[bLow], lowState, lfoA, lfoB);
        Wiring::pairs (toneShelf[0], toneShelf[1], lowState);

        // The low loops' chirp output is what is heard, through the spring's resonances.
        double direct[channels];
        // Lanes 2c and 2c+1 are both springs on channel c, stereo or mono.
        for (int c = 0; c < channels; ++c)
            direct[c] = v[2 * c] + v[2 * c + 1];
        Wiring::perChannel (springEq, direct);
        Wiring::perChannel (outputLowpass, direct);

        // High loops.
        double g[lanes];
        // Unlike the low loops, the high loops take nothing from the other loop family.
        for (int j = 0; j < lanes; ++j)
            g[j] = s.highFeedback[j] * highState[j] + inputRing[Wiring::channelOf (j)][(w - s.highTap[j]) & ringMask];
        Wiring::pairHighpass (highLoopHighpass[0], highLoopHighpass[1], g);
        highBandSection<Wiring> (g, s.highGain, s.highMask);

        // The copy keeps highLoopValue undelayed for the wet mix and the next sample's low loops,
        // while highState goes through the delay lines.
        for (int j = 0; j < lanes; ++j)
            highState[j] = highLoopValue[j];
        Wiring::delays (loopDelay[aHigh], loopDelay[bHigh], highState, lfoA, lfoB);

        double wet[channels];
        // Each channel's wet is its two high-loop lanes, scaled by highOutput, plus the direct
        // path; the two-times path has its own overall scale.
        for (int c = 0; c < channels; ++c)
            wet[c] = (twoTimes ? twoTimesWetScale : wetScale)
                     * (highOutput * (highLoopValue[2 * c] + highLoopValue[2 * c + 1]) + direct[c]);
        Wiring::perChannel (wetVolume, wet);
        Wiring::perChannel (dryVolume, dry);

        // The output overwrites the input in place, which works because dry was copied from the
        // buffer at the start of the sample.
        for (int c = 0; c < channels; ++c)
            buffers[c][i] = (float) (wet[c] + dry[c]);
        ++w;
    }

    // The advanced write position is stored, so the next block continues the ring where this one
    // stopped.
    ringWriteIndex = w;
}
