#include "SpringReverb.h"
#include <algorithm>

// The per-sample signal path. Values travel in lanes: stereo has four (A left,
// B left, A right, B right, the order of loopState and highLoopValue), mono two
// (A, B). A two-channel block of a kind with A and B members carries one
// spring's left and right in stereo; in mono its A member carries spring A in
// its left state and spring B in its right state.

namespace
{
    constexpr double highShare = (double) 0.05f;  // high loop into its low loop
    constexpr double highOutput = (double) 0.001f; // high loops into the wet sum
    constexpr double wetScale = (double) 0.65f;
    constexpr double twoTimesWetScale = 0.5;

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
        static void chirps (Cascade (&c)[2], double* v) noexcept { springs (c, v); }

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

/** What a core reads once per block: each lane's ring delays and signed
    feedbacks (the StereoOn form reads one spring per channel at its second
    tap and negates the other's feedback) and the decimation factors. */
struct SpringReverb::BlockSettings
{
    int lowTap[4];
    double lowFeedback[4];
    int highTap[4];
    double highFeedback[4];
    double lowGain;
    int lowLast;
    double highGain;
    int highMask;
};

SpringReverb::BlockSettings SpringReverb::blockSettings (bool stereoForm) const noexcept
{
    BlockSettings s {};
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
    chunkedCore<true, false> (buffers, n);
}

void SpringReverb::processCoreMono (float* samples, int n) noexcept
{
    chunkedCore<false, false> (&samples, n);
}

void SpringReverb::processCoreStereoHighRate (float* left, float* right, int n) noexcept
{
    float* const buffers[2] = { left, right };
    chunkedCore<true, true> (buffers, n);
}

void SpringReverb::processCoreMonoHighRate (float* samples, int n) noexcept
{
    chunkedCore<false, true> (&samples, n);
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
    lowDecimationCounter = lowDecimationCounter < last ? lowDecimationCounter + 1 : 0;
}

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
        Wiring::pairs (resampleFilter[4], resampleFilter[5], u);
        lowChirpSection<Wiring> (u, gain, last);
        Wiring::pairs (resampleFilter[6], resampleFilter[7], u);
    }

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

    Wiring::pairs (crossHigh[0], crossHigh[2], upper);
    Wiring::pairs (crossHigh[1], crossHigh[3], upper);
    Wiring::springs (highBandDelay, upper);

    for (int j = 0; j < Wiring::lanes; ++j)
        highLoopValue[j] = g[j] + upper[j];
}

template <typename Wiring, bool twoTimes>
void SpringReverb::core (float* const* buffers, int n) noexcept
{
    constexpr int lanes = Wiring::lanes;
    constexpr int channels = Wiring::channels;
    const BlockSettings s = blockSettings (channels == 2 && stereoOn.load (std::memory_order_relaxed));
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

        w &= ringMask;
        Wiring::inputHighpass (inputHighpass, h);
        for (int c = 0; c < channels; ++c)
            inputRing[c][w] = -h[c];

        // Low loops: ring after the pre-delay, own feedback, 0.05 of the high loop.
        double v[lanes];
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

        for (int j = 0; j < lanes; ++j)
            lowState[j] = v[j];
        Wiring::delays (loopDelay[aLow], loopDelay[bLow], lowState, lfoA, lfoB);
        Wiring::pairs (toneShelf[0], toneShelf[1], lowState);

        // The low loops' chirp output is what is heard, through the spring's resonances.
        double direct[channels];
        for (int c = 0; c < channels; ++c)
            direct[c] = v[2 * c] + v[2 * c + 1];
        Wiring::perChannel (springEq, direct);
        Wiring::perChannel (outputLowpass, direct);

        // High loops.
        double g[lanes];
        for (int j = 0; j < lanes; ++j)
            g[j] = s.highFeedback[j] * highState[j] + inputRing[Wiring::channelOf (j)][(w - s.highTap[j]) & ringMask];
        Wiring::pairHighpass (highLoopHighpass[0], highLoopHighpass[1], g);
        highBandSection<Wiring> (g, s.highGain, s.highMask);

        for (int j = 0; j < lanes; ++j)
            highState[j] = highLoopValue[j];
        Wiring::delays (loopDelay[aHigh], loopDelay[bHigh], highState, lfoA, lfoB);

        double wet[channels];
        for (int c = 0; c < channels; ++c)
            wet[c] = (twoTimes ? twoTimesWetScale : wetScale)
                     * (highOutput * (highLoopValue[2 * c] + highLoopValue[2 * c + 1]) + direct[c]);
        Wiring::perChannel (wetVolume, wet);
        Wiring::perChannel (dryVolume, dry);

        for (int c = 0; c < channels; ++c)
            buffers[c][i] = (float) (wet[c] + dry[c]);
        ++w;
    }

    ringWriteIndex = w;
}

//==============================================================================
namespace
{
    /** The chunked core's wiring: lanes in pair order, so a paired block's
        member takes one adjacent pair (stereo: one spring's left and right;
        mono, the A member: spring A and spring B). */
    template <bool stereo>
    struct PairLanes
    {
        static constexpr int channels = stereo ? 2 : 1;
        static constexpr int lanes = stereo ? 4 : 2;

        /** The lane of a spring (0 A, 1 B) on a channel. */
        static constexpr int lane (int spring, int channel) noexcept { return stereo ? 2 * spring + channel : spring; }

        /** The lane holding the per-sample core's lane j (A L, B L, A R, B R; mono A, B). */
        static constexpr int fromCoreLane (int j) noexcept { return stereo ? 2 * (j & 1) + (j >> 1) : j; }

        static constexpr int channelOf (int q) noexcept { return stereo ? q & 1 : 0; }

        template <typename Block>
        static void pairs (Block& a, Block& b, double* x) noexcept
        {
            a.processStereoSample (x[0], x[1]);
            if constexpr (stereo)
                b.processStereoSample (x[2], x[3]);
        }

        template <typename Block>
        static void pairHighpass (Block& a, Block& b, double* x) noexcept
        {
            a.processStereoHighpass (x[0], x[1]);
            if constexpr (stereo)
                b.processStereoHighpass (x[2], x[3]);
        }

        template <typename Block>
        static void springs (Block (&blocks)[2], double* x) noexcept
        {
            if constexpr (stereo)
            {
                pairs (blocks[0], blocks[1], x);
            }
            else
            {
                blocks[0].processMonoSample (x[0]);
                blocks[1].processMonoSample (x[1]);
            }
        }

        static void readDelays (ChirpDelayLine& a, ChirpDelayLine& b, double* x, float lfoA, float lfoB) noexcept
        {
            if constexpr (stereo)
            {
                a.readModulatedStereo (x[0], x[1], lfoA);
                b.readModulatedStereo (x[2], x[3], lfoB);
            }
            else
            {
                a.readModulatedMono (x[0], lfoA);
                b.readModulatedMono (x[1], lfoB);
            }
        }

        static void storeDelays (ChirpDelayLine& a, ChirpDelayLine& b, int age, const double* x) noexcept
        {
            if constexpr (stereo)
            {
                a.storeStereo (age, x[0], x[1]);
                b.storeStereo (age, x[2], x[3]);
            }
            else
            {
                a.storeMono (age, x[0]);
                b.storeMono (age, x[1]);
            }
        }

        /** The two springs' cascades on `count` firings `every` samples apart from row `first`. */
        template <typename Cascade>
        static void chirps (Cascade (&c)[2], double (*rows)[4], int first, int count, int every) noexcept
        {
            double* x = rows[first];
            if constexpr (stereo)
                Cascade::processStereoPairBlock (c[0], x, c[1], x + 2, count, 4 * every);
            else
                Cascade::processMonoPairBlock (c[0], x, c[1], x + 1, count, 4 * every);
        }

        template <typename Block>
        static void perChannel (Block& block, double* c) noexcept
        {
            if constexpr (stereo)
                block.processStereoSample (c[0], c[1]);
            else
                block.processMonoSample (c[0]);
        }

        static void inputHighpass (OnePole& f, double* c) noexcept
        {
            if constexpr (stereo)
                f.processStereoHighpass (c[0], c[1]);
            else
                f.processMonoHighpass (c[0]);
        }
    };

    /** A decimated chirp's schedule over a run: its firings (every `every`
        samples from `first`, `count` of them). */
    struct Firings
    {
        int first, count, every;

        bool fires (int i) const noexcept { return i >= first && (i - first) % every == 0 && count > 0; }
    };

    /** Scales the chirp's output on its firings and clears the samples in between. */
    template <int lanes>
    void keepFirings (double (*rows)[4], int samples, const Firings& f, double gain) noexcept
    {
        for (int i = 0; i < samples; ++i)
        {
            const bool fires = f.fires (i);
            for (int q = 0; q < lanes; ++q)
                rows[i][q] = fires ? rows[i][q] * gain : 0.0;
        }
    }
} // namespace

/** BlockSettings in the chunked core's pair order. */
struct SpringReverb::ChunkSettings
{
    int lowTap[4];
    double lowFeedback[4];
    int highTap[4];
    double highFeedback[4];
    double lowGain;
    int lowLast;
    double highGain;
    int highMask;
};

int SpringReverb::chunkLimit (const BlockSettings& s) const noexcept
{
    // The LFOs are unipolar: modulation inputs stay within [0, 1].
    int limit = maxChunk;
    for (const auto& line : loopDelay)
        limit = std::min (limit, line.getReadAheadLimit (1.0f));

    // A ring tap reads what was written that many samples before; the run writes
    // the ring ahead, so a tap must not reach back to a position the run rewrites.
    for (int j = 0; j < 4; ++j)
        for (int tap : { s.lowTap[j], s.highTap[j] })
            limit = tap < 0 ? 0 : std::min (limit, ringSize - tap);
    return limit;
}

template <bool stereo, bool twoTimes>
void SpringReverb::chunkedCore (float* const* buffers, int n) noexcept
{
    using Lanes = PairLanes<stereo>;
    const BlockSettings b = blockSettings (stereo && stereoOn.load (std::memory_order_relaxed));
    const int length = chunkLimit (b);
    if (length < 1)
    {
        if constexpr (stereo)
            core<StereoWiring, twoTimes> (buffers, n);
        else
            core<MonoWiring, twoTimes> (buffers, n);
        return;
    }

    ChunkSettings s {};
    for (int j = 0; j < Lanes::lanes; ++j)
    {
        const int q = Lanes::fromCoreLane (j);
        s.lowTap[q] = b.lowTap[j];
        s.lowFeedback[q] = b.lowFeedback[j];
        s.highTap[q] = b.highTap[j];
        s.highFeedback[q] = b.highFeedback[j];
    }
    s.lowGain = b.lowGain;
    s.lowLast = b.lowLast;
    s.highGain = b.highGain;
    s.highMask = b.highMask;

    for (int start = 0; start < n; start += length)
        runChunk<stereo, twoTimes> (buffers, start, std::min (length, n - start), s);
}

template <bool stereo, bool twoTimes>
void SpringReverb::runChunk (float* const* buffers, int start, int length, const ChunkSettings& s) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    constexpr int channels = Lanes::channels;
    Chunk& k = chunk;

    for (int j = 0; j < lanes; ++j)
    {
        const int q = Lanes::fromCoreLane (j);
        k.lowState[0][q] = loopState[j];
        k.highState[0][q] = loopState[4 + j];
        k.highValue[0][q] = highLoopValue[j];
    }

    // The input into the ring, and the LFOs.
    int w = ringWriteIndex;
    for (int i = 0; i < length; ++i)
    {
        k.lfoA[i] = sineLfo.nextSampleNoGlide();
        k.lfoB[i] = cosineLfo.nextSampleNoGlide();

        double h[channels];
        for (int c = 0; c < channels; ++c)
            k.dry[c][i] = h[c] = (double) buffers[c][start + i];

        w &= ringMask;
        Lanes::inputHighpass (inputHighpass, h);
        for (int c = 0; c < channels; ++c)
            inputRing[c][w] = -h[c];
        k.ringPosition[i] = w;
        ++w;
    }
    ringWriteIndex = w;

    // Every loop's feedback value for the whole run: the delays read far
    // enough back that this run's stores come after all of its reads.
    for (int i = 0; i < length; ++i)
    {
        double* low = k.lowState[i + 1];
        Lanes::readDelays (loopDelay[aLow], loopDelay[bLow], low, k.lfoA[i], k.lfoB[i]);
        Lanes::pairs (toneShelf[0], toneShelf[1], low);
        Lanes::readDelays (loopDelay[aHigh], loopDelay[bHigh], k.highState[i + 1], k.lfoA[i], k.lfoB[i]);
    }

    // The high loops do not depend on the low loops within a run, so they go first.
    runHighLoops<stereo> (length, s);
    runLowLoops<stereo, twoTimes> (length, s);

    for (int i = 0; i < length; ++i)
    {
        const double* v = k.lowValue[i];
        const double* high = k.highValue[i + 1];

        // The low loops' chirp output is what is heard, through the spring's resonances.
        double direct[channels], wet[channels], dry[channels];
        for (int c = 0; c < channels; ++c)
            direct[c] = v[Lanes::lane (0, c)] + v[Lanes::lane (1, c)];
        Lanes::perChannel (springEq, direct);
        Lanes::perChannel (outputLowpass, direct);

        for (int c = 0; c < channels; ++c)
        {
            wet[c] = (twoTimes ? twoTimesWetScale : wetScale)
                     * (highOutput * (high[Lanes::lane (0, c)] + high[Lanes::lane (1, c)]) + direct[c]);
            dry[c] = k.dry[c][i];
        }
        Lanes::perChannel (wetVolume, wet);
        Lanes::perChannel (dryVolume, dry);

        for (int c = 0; c < channels; ++c)
            buffers[c][start + i] = (float) (wet[c] + dry[c]);
    }

    for (int i = 0; i < length; ++i)
    {
        Lanes::storeDelays (loopDelay[aLow], loopDelay[bLow], length - i, k.lowValue[i]);
        Lanes::storeDelays (loopDelay[aHigh], loopDelay[bHigh], length - i, k.highValue[i + 1]);
    }

    for (int j = 0; j < lanes; ++j)
    {
        const int q = Lanes::fromCoreLane (j);
        loopState[j] = k.lowState[length][q];
        loopState[4 + j] = k.highState[length][q];
        highLoopValue[j] = k.highValue[length][q];
    }
}

template <bool stereo>
void SpringReverb::runHighLoops (int length, const ChunkSettings& s) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    Chunk& k = chunk;

    // Below 10 kHz through the decimated high chirp; above it through the
    // highpass pair and the chirp's group delay at 10 kHz; then recombined.
    for (int i = 0; i < length; ++i)
    {
        double* g = k.highBand[i];
        double* upper = k.upperBand[i];
        const int w = k.ringPosition[i];
        for (int q = 0; q < lanes; ++q)
            g[q] = s.highFeedback[q] * k.highState[i][q] + inputRing[Lanes::channelOf (q)][(w - s.highTap[q]) & ringMask];
        Lanes::pairHighpass (highLoopHighpass[0], highLoopHighpass[1], g);
        for (int q = 0; q < lanes; ++q)
            upper[q] = g[q];

        Lanes::pairs (crossLow[0], crossLow[2], g);
        Lanes::pairs (crossHigh[0], crossHigh[2], upper);
        Lanes::pairs (crossHigh[1], crossHigh[3], upper);
        Lanes::springs (highBandDelay, upper);
    }

    // The chirp runs on one sample in mask + 1.
    Firings f { length, 0, s.highMask + 1 };
    for (int i = 0; i < length; ++i)
    {
        highDecimationCounter &= s.highMask;
        if (highDecimationCounter == 0)
        {
            f.first = std::min (f.first, i);
            ++f.count;
        }
        ++highDecimationCounter;
    }
    if (f.count > 0)
        Lanes::chirps (highChirp, k.highBand, f.first, f.count, f.every);
    keepFirings<lanes> (k.highBand, length, f, s.highGain);

    for (int i = 0; i < length; ++i)
    {
        double* g = k.highBand[i];
        Lanes::pairs (crossLow[1], crossLow[3], g);
        for (int q = 0; q < lanes; ++q)
            k.highValue[i + 1][q] = g[q] + k.upperBand[i][q];
    }
}

template <bool stereo, bool twoTimes>
void SpringReverb::runLowLoops (int length, const ChunkSettings& s) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    constexpr int rate = twoTimes ? 2 : 1; // chirp samples per sample
    Chunk& k = chunk;

    // Ring after the pre-delay, own feedback, 0.05 of the high loop.
    for (int i = 0; i < length; ++i)
    {
        double v[4];
        const int w = k.ringPosition[i];
        for (int q = 0; q < lanes; ++q)
            v[q] = highShare * k.highValue[i][q] + inputRing[Lanes::channelOf (q)][(w - s.lowTap[q]) & ringMask]
                   + s.lowFeedback[q] * k.lowState[i][q];
        Lanes::pairHighpass (lowLoopHighpass[0], lowLoopHighpass[1], v);

        if constexpr (twoTimes)
        {
            // Zero-stuffed to twice the rate (x 2 keeps the level).
            Lanes::pairs (resampleFilter[0], resampleFilter[1], v);
            double* u0 = k.lowChirp[2 * i];
            double* u1 = k.lowChirp[2 * i + 1];
            for (int q = 0; q < lanes; ++q)
            {
                u0[q] = v[q] * 2.0;
                u1[q] = 0.0;
            }
            Lanes::pairs (resampleFilter[4], resampleFilter[5], u0);
            Lanes::pairs (resampleFilter[4], resampleFilter[5], u1);
        }
        else
        {
            Lanes::pairs (lowPreFilter[0], lowPreFilter[1], v);
            for (int q = 0; q < lanes; ++q)
                k.lowChirp[i][q] = v[q];
        }
    }

    // The chirp runs on one sample in q; scaling by q keeps the band's level.
    const int samples = rate * length;
    Firings f { samples, 0, s.lowLast + 1 };
    for (int i = 0; i < samples; ++i)
    {
        if (lowDecimationCounter == 0)
        {
            f.first = std::min (f.first, i);
            ++f.count;
        }
        lowDecimationCounter = lowDecimationCounter < s.lowLast ? lowDecimationCounter + 1 : 0;
    }
    if (f.count > 0)
        Lanes::chirps (lowChirp, k.lowChirp, f.first, f.count, f.every);
    keepFirings<lanes> (k.lowChirp, samples, f, s.lowGain);

    for (int i = 0; i < length; ++i)
    {
        double* v = k.lowValue[i];
        if constexpr (twoTimes)
        {
            // Back to fs: the second half-sample is the one kept.
            double* u0 = k.lowChirp[2 * i];
            double* u1 = k.lowChirp[2 * i + 1];
            Lanes::pairs (resampleFilter[6], resampleFilter[7], u0);
            Lanes::pairs (resampleFilter[6], resampleFilter[7], u1);
            Lanes::pairs (resampleFilter[2], resampleFilter[3], u1);
            for (int q = 0; q < lanes; ++q)
                v[q] = u1[q];
        }
        else
        {
            for (int q = 0; q < lanes; ++q)
                v[q] = k.lowChirp[i][q];
            Lanes::pairs (lowPostFilter[0], lowPostFilter[1], v);
        }
    }
}
