#include "SpringReverb.h"
#include <algorithm>

// The chunked core: the per-sample core's arithmetic, stage by stage over a
// run of samples (see SpringReverb.h).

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

} // namespace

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
            limit = tap < 0 ? 0 : std::min (limit, ringMask + 1 - tap);
    return limit;
}

template <bool stereo, bool twoTimes>
void SpringReverb::chunkedCore (float* const* buffers, int n, const BlockSettings& b, int chunkLength) noexcept
{
    // The lanes' settings in pair order.
    using Lanes = PairLanes<stereo>;
    BlockSettings s = b;
    for (int j = 0; j < Lanes::lanes; ++j)
    {
        const int q = Lanes::fromCoreLane (j);
        s.lowTap[q] = b.lowTap[j];
        s.lowFeedback[q] = b.lowFeedback[j];
        s.highTap[q] = b.highTap[j];
        s.highFeedback[q] = b.highFeedback[j];
    }

    for (int start = 0; start < n; start += chunkLength)
        runChunk<stereo, twoTimes> (buffers, start, std::min (chunkLength, n - start), s);
}

template void SpringReverb::chunkedCore<true, false> (float* const*, int, const BlockSettings&, int) noexcept;
template void SpringReverb::chunkedCore<false, false> (float* const*, int, const BlockSettings&, int) noexcept;
template void SpringReverb::chunkedCore<true, true> (float* const*, int, const BlockSettings&, int) noexcept;
template void SpringReverb::chunkedCore<false, true> (float* const*, int, const BlockSettings&, int) noexcept;

/** Where a decimated chirp fires over a run: on row i when i is the next
    firing, then `every` rows later. */
struct SpringReverb::FiringTrack
{
    int next, every;

    /** Scales row i by gain if the chirp fired there, else clears it. */
    template <int lanes>
    void keep (double* row, int i, double gain) noexcept
    {
        const bool fires = i == next;
        for (int q = 0; q < lanes; ++q)
            row[q] = fires ? row[q] * gain : 0.0;
        if (fires)
            next += every;
    }
};

// A run goes through three passes around the two chirps, each pass over
// every sample of the run: the stages of a pass are independent recursions
// for one sample, so the processor overlaps them instead of waiting for each
// filter's feedback in turn. Each filter still sees its samples in order, so
// every value is the same as when the stages run one after the other.
template <bool stereo, bool twoTimes>
void SpringReverb::runChunk (float* const* buffers, int start, int length, const BlockSettings& s) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    Chunk& k = chunk;

    for (int j = 0; j < lanes; ++j)
    {
        const int q = Lanes::fromCoreLane (j);
        k.lowState[0][q] = loopState[j];
        k.highState[0][q] = loopState[4 + j];
        k.highValue[0][q] = highLoopValue[j];
    }

    Firings high { length, 0, s.highMask + 1 };
    for (int i = 0; i < length; ++i)
        highLoopInput<stereo> (buffers, start, i, s, high);
    if (high.count > 0)
        Lanes::chirps (highChirp, k.highBand, high.first, high.count, high.every);

    constexpr int rate = twoTimes ? 2 : 1; // chirp samples per sample
    Firings low { rate * length, 0, s.lowLast + 1 };
    FiringTrack highTrack { high.count > 0 ? high.first : length, high.every };
    for (int i = 0; i < length; ++i)
    {
        highLoopOutput<stereo> (i, s, highTrack);
        lowLoopInput<stereo, twoTimes> (i, s, low);
    }
    if (low.count > 0)
        Lanes::chirps (lowChirp, k.lowChirp, low.first, low.count, low.every);

    FiringTrack lowTrack { low.count > 0 ? low.first : rate * length, low.every };
    for (int i = 0; i < length; ++i)
    {
        lowLoopOutput<stereo, twoTimes> (i, s, lowTrack);
        wetAndDry<stereo, twoTimes> (buffers, start, i);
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
void SpringReverb::highLoopInput (float* const* buffers, int start, int i, const BlockSettings& s, Firings& firings) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    constexpr int channels = Lanes::channels;
    Chunk& k = chunk;

    // The input into the ring, and the LFOs.
    k.lfoA[i] = sineLfo.nextSampleNoGlide();
    k.lfoB[i] = cosineLfo.nextSampleNoGlide();

    double h[channels];
    for (int c = 0; c < channels; ++c)
        k.dry[c][i] = h[c] = (double) buffers[c][start + i];

    const int w = ringWriteIndex & ringMask;
    Lanes::inputHighpass (inputHighpass, h);
    for (int c = 0; c < channels; ++c)
        inputRing[c][w] = -h[c];
    k.ringPosition[i] = w;
    ringWriteIndex = w + 1;

    // Every loop's feedback value for the next sample: the delays read far
    // enough back that this run's stores come after all of its reads.
    double* low = k.lowState[i + 1];
    Lanes::readDelays (loopDelay[aLow], loopDelay[bLow], low, k.lfoA[i], k.lfoB[i]);
    Lanes::pairs (toneShelf[0], toneShelf[1], low);
    Lanes::readDelays (loopDelay[aHigh], loopDelay[bHigh], k.highState[i + 1], k.lfoA[i], k.lfoB[i]);

    // High loops, which do not depend on the low loops within a run: below
    // 10 kHz through the decimated high chirp; above it through the highpass
    // pair and the chirp's group delay at 10 kHz; recombined after the chirp.
    double* g = k.highBand[i];
    double* upper = k.upperBand[i];
    for (int q = 0; q < lanes; ++q)
        g[q] = s.highFeedback[q] * k.highState[i][q] + inputRing[Lanes::channelOf (q)][(w - s.highTap[q]) & ringMask];
    Lanes::pairHighpass (highLoopHighpass[0], highLoopHighpass[1], g);
    for (int q = 0; q < lanes; ++q)
        upper[q] = g[q];

    Lanes::pairs (crossLow[0], crossLow[2], g);
    Lanes::pairs (crossHigh[0], crossHigh[2], upper);
    Lanes::pairs (crossHigh[1], crossHigh[3], upper);
    Lanes::springs (highBandDelay, upper);

    // The chirp runs on one sample in mask + 1.
    highDecimationCounter &= s.highMask;
    if (highDecimationCounter == 0)
    {
        firings.first = std::min (firings.first, i);
        ++firings.count;
    }
    ++highDecimationCounter;
}

template <bool stereo>
void SpringReverb::highLoopOutput (int i, const BlockSettings& s, FiringTrack& firings) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    Chunk& k = chunk;

    double* g = k.highBand[i];
    firings.keep<lanes> (g, i, s.highGain);
    Lanes::pairs (crossLow[1], crossLow[3], g);
    for (int q = 0; q < lanes; ++q)
        k.highValue[i + 1][q] = g[q] + k.upperBand[i][q];
}

template <bool stereo, bool twoTimes>
void SpringReverb::lowLoopInput (int i, const BlockSettings& s, Firings& firings) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    Chunk& k = chunk;

    // Ring after the pre-delay, own feedback, 0.05 of the high loop.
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

    // The chirp runs on one chirp sample in q; scaling by q keeps the band's level.
    for (int sub = 0; sub < (twoTimes ? 2 : 1); ++sub)
    {
        if (lowDecimationCounter == 0)
        {
            firings.first = std::min (firings.first, (twoTimes ? 2 : 1) * i + sub);
            ++firings.count;
        }
        lowDecimationCounter = lowDecimationCounter < s.lowLast ? lowDecimationCounter + 1 : 0;
    }
}

template <bool stereo, bool twoTimes>
void SpringReverb::lowLoopOutput (int i, const BlockSettings& s, FiringTrack& firings) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    Chunk& k = chunk;

    double* v = k.lowValue[i];
    if constexpr (twoTimes)
    {
        // Back to fs: the second half-sample is the one kept.
        double* u0 = k.lowChirp[2 * i];
        double* u1 = k.lowChirp[2 * i + 1];
        firings.keep<lanes> (u0, 2 * i, s.lowGain);
        firings.keep<lanes> (u1, 2 * i + 1, s.lowGain);
        Lanes::pairs (resampleFilter[6], resampleFilter[7], u0);
        Lanes::pairs (resampleFilter[6], resampleFilter[7], u1);
        Lanes::pairs (resampleFilter[2], resampleFilter[3], u1);
        for (int q = 0; q < lanes; ++q)
            v[q] = u1[q];
    }
    else
    {
        firings.keep<lanes> (k.lowChirp[i], i, s.lowGain);
        for (int q = 0; q < lanes; ++q)
            v[q] = k.lowChirp[i][q];
        Lanes::pairs (lowPostFilter[0], lowPostFilter[1], v);
    }
}

template <bool stereo, bool twoTimes>
void SpringReverb::wetAndDry (float* const* buffers, int start, int i) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int channels = Lanes::channels;
    const Chunk& k = chunk;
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
