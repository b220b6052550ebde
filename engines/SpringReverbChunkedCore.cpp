#include "engines/SpringReverbChunkedCore.h"
#include "engines/SpringReverb.h"
#include <algorithm>
#include <type_traits>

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

        static constexpr int pairCount = stereo ? 2 : 1;

        using Pair = DoublePair::Pair;

        /** Pair p of a row (stereo: spring p's left and right; mono: both springs). */
        static Pair get (const double* row, int p) noexcept { return DoublePair::loadAligned<Pair> (row + 2 * p); }
        static void put (double* row, int p, Pair v) noexcept { DoublePair::store (row + 2 * p, v); }

        static void readDelays (ChirpDelayLine& a, ChirpDelayLine& b, double* x, float lfoA, float lfoB) noexcept
        {
            if constexpr (stereo)
            {
                put (x, 0, a.readModulated<Pair> (lfoA));
                put (x, 1, b.readModulated<Pair> (lfoB));
            }
            else
            {
                const double first = a.readModulated<double> (lfoA);
                put (x, 0, Pair (first, b.readModulated<double> (lfoB)));
            }
        }

        /** The ring's samples each lane of pair p reads, `taps` (in pair order) back from w. */
        static Pair ring (double* const* rings, int w, const int* taps, int mask, int p) noexcept
        {
            const int q = 2 * p;
            return Pair (rings[channelOf (q)][(w - taps[q]) & mask], rings[channelOf (q + 1)][(w - taps[q + 1]) & mask]);
        }

        static void bandDelays (ChirpFractionalDelay (&delays)[2], double* x) noexcept
        {
            if constexpr (stereo)
            {
                put (x, 0, delays[0].processPair (get (x, 0)));
                put (x, 1, delays[1].processPair (get (x, 1)));
            }
            else
            {
                double first = x[0], second = x[1];
                delays[0].processMonoSample (first);
                delays[1].processMonoSample (second);
                put (x, 0, Pair (first, second));
            }
        }

        /** The kept firings of a decimated chirp, scaled by its decimation; zero elsewhere. */
        static void keep (double* row, bool fires, double gain) noexcept
        {
            for (int p = 0; p < pairCount; ++p)
                put (row, p, fires ? get (row, p) * gain : DoublePair::splat (0.0));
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

        /** A paired band filter's run over rows of `stride` doubles (see
            BandFilter::writeHistory): enter before the run's first sample,
            step on each, leave with the rows after its last. */
        template <int stride, int outStride = stride, typename Block>
        static void enter (Block& a, Block& b, double* in, double* out) noexcept
        {
            a.template writeHistory<DoublePair::Pair, stride, outStride> (in, out);
            if constexpr (stereo)
                b.template writeHistory<DoublePair::Pair, stride, outStride> (in + 2, out + 2);
        }

        template <int stride, int outStride = stride, typename Block>
        static void step (const Block& a, const Block& b, const double* in, double* out) noexcept
        {
            DoublePair::store (out, a.template stepRows<DoublePair::Pair, stride, outStride> (in, out));
            if constexpr (stereo)
                DoublePair::store (out + 2, b.template stepRows<DoublePair::Pair, stride, outStride> (in + 2, out + 2));
        }

        template <int stride, int outStride = stride, typename Block>
        static void leave (Block& a, Block& b, const double* in, const double* out) noexcept
        {
            a.template readHistory<DoublePair::Pair, stride, outStride> (in, out);
            if constexpr (stereo)
                b.template readHistory<DoublePair::Pair, stride, outStride> (in + 2, out + 2);
        }

        /** The two springs' cascades on `count` firings `every` rows apart from row `first`. */
        template <typename Cascade>
        static void chirps (Cascade (&c)[2], double* rows, int first, int count, int every) noexcept
        {
            double* x = rows + 4 * first;
            if constexpr (stereo)
                Cascade::processStereoPairBlock (c[0], x, c[1], x + 2, count, 4 * every);
            else
                Cascade::processMonoPairBlock (c[0], x, c[1], x + 1, count, 4 * every);
        }

        using ChannelValue = std::conditional_t<stereo, DoublePair::Pair, double>;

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

int SpringReverbChunkedCore::chunkLimit (const SpringReverb& e, const SpringBlockSettings& s) noexcept
{
    // The LFOs are unipolar: modulation inputs stay within [0, 1].
    int limit = maxChunk;
    for (const auto& line : e.loopDelay)
        limit = std::min (limit, line.getReadAheadLimit (1.0f));

    // A ring tap reads what was written that many samples before; the run writes
    // the ring ahead, so a tap must not reach back to a position the run rewrites.
    for (int j = 0; j < 4; ++j)
        for (int tap : { s.lowTap[j], s.highTap[j] })
            limit = tap < 0 ? 0 : std::min (limit, e.ringMask + 1 - tap);
    return limit;
}

template <bool stereo, bool twoTimes>
void SpringReverbChunkedCore::process (SpringReverb& e, float* const* buffers, int n, const SpringBlockSettings& b,
                                       int chunkLength) noexcept
{
    // The lanes' settings in pair order.
    using Lanes = PairLanes<stereo>;
    SpringBlockSettings s = b;
    for (int j = 0; j < Lanes::lanes; ++j)
    {
        const int q = Lanes::fromCoreLane (j);
        s.lowTap[q] = b.lowTap[j];
        s.lowFeedback[q] = b.lowFeedback[j];
        s.highTap[q] = b.highTap[j];
        s.highFeedback[q] = b.highFeedback[j];
    }

    for (int start = 0; start < n; start += chunkLength)
        runChunk<stereo, twoTimes> (e, buffers, start, std::min (chunkLength, n - start), s);
}

template void SpringReverbChunkedCore::process<true, false> (SpringReverb&, float* const*, int, const SpringBlockSettings&, int) noexcept;
template void SpringReverbChunkedCore::process<false, false> (SpringReverb&, float* const*, int, const SpringBlockSettings&, int) noexcept;
template void SpringReverbChunkedCore::process<true, true> (SpringReverb&, float* const*, int, const SpringBlockSettings&, int) noexcept;
template void SpringReverbChunkedCore::process<false, true> (SpringReverb&, float* const*, int, const SpringBlockSettings&, int) noexcept;

/** Where a decimated chirp fires over a run: on row i when i is the next
    firing, then `every` rows later. */
struct SpringReverbChunkedCore::FiringTrack
{
    int next, every;

    /** Whether the chirp fired on row i. */
    bool fires (int i) noexcept
    {
        if (i != next)
            return false;
        next += every;
        return true;
    }
};

// A run goes through three passes around the two chirps, each pass over
// every sample of the run: the stages of a pass are independent recursions
// for one sample, so the processor overlaps them instead of waiting for each
// filter's feedback in turn. Each filter still sees its samples in order, so
// every value is the same as when the stages run one after the other. The
// band filters keep a pass's inputs and outputs in the chunk's columns and
// read their past from there, so a step does no bookkeeping of its own; their
// state is handed over to the columns when a pass starts and back when it ends.
template <bool stereo, bool twoTimes>
void SpringReverbChunkedCore::runChunk (SpringReverb& e, float* const* buffers, int start, int length,
                                        const SpringBlockSettings& s) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int lanes = Lanes::lanes;
    Chunk& k = chunk;

    for (int j = 0; j < lanes; ++j)
    {
        const int q = Lanes::fromCoreLane (j);
        k.lowState[0][q] = e.loopState[j];
        k.highState[0][q] = e.loopState[4 + j];
        k.highValue[0][q] = e.highLoopValue[j];
    }

    Lanes::template enter<4> (e.crossLow[0], e.crossLow[2], k.highInput.at (0), k.highBand.at (0));
    Lanes::template enter<4> (e.crossHigh[0], e.crossHigh[2], k.highInput.at (0), k.upperHalf.at (0));
    Lanes::template enter<4> (e.crossHigh[1], e.crossHigh[3], k.upperHalf.at (0), k.upperSplit.at (0));
    Firings high { length, 0, s.highMask + 1 };
    for (int i = 0; i < length; ++i)
        highLoopInput<stereo> (e, buffers, start, i, s, high);
    Lanes::template leave<4> (e.crossLow[0], e.crossLow[2], k.highInput.at (length), k.highBand.at (length));
    Lanes::template leave<4> (e.crossHigh[0], e.crossHigh[2], k.highInput.at (length), k.upperHalf.at (length));
    Lanes::template leave<4> (e.crossHigh[1], e.crossHigh[3], k.upperHalf.at (length), k.upperSplit.at (length));
    if (high.count > 0)
        Lanes::chirps (e.highChirp, k.highBand.at (0), high.first, high.count, high.every);

    constexpr int rate = twoTimes ? 2 : 1; // chirp samples per sample
    Lanes::template enter<4> (e.crossLow[1], e.crossLow[3], k.highBand.at (0), k.highOutput.at (0));
    if constexpr (twoTimes)
    {
        Lanes::template enter<4> (e.resampleFilter[0], e.resampleFilter[1], k.lowInput.at (0), k.resampled.at (0));
        Lanes::template enter<4> (e.resampleFilter[4], e.resampleFilter[5], k.stuffed.at (0), k.lowChirp.at (0));
    }
    else
    {
        Lanes::template enter<4> (e.lowPreFilter[0], e.lowPreFilter[1], k.lowInput.at (0), k.lowChirp.at (0));
    }
    Firings low { rate * length, 0, s.lowLast + 1 };
    FiringTrack highTrack { high.count > 0 ? high.first : length, high.every };
    for (int i = 0; i < length; ++i)
    {
        highLoopOutput<stereo> (e, i, s, highTrack);
        lowLoopInput<stereo, twoTimes> (e, i, s, low);
    }
    Lanes::template leave<4> (e.crossLow[1], e.crossLow[3], k.highBand.at (length), k.highOutput.at (length));
    if constexpr (twoTimes)
    {
        Lanes::template leave<4> (e.resampleFilter[0], e.resampleFilter[1], k.lowInput.at (length), k.resampled.at (length));
        Lanes::template leave<4> (e.resampleFilter[4], e.resampleFilter[5], k.stuffed.at (2 * length),
                                  k.lowChirp.at (2 * length));
    }
    else
    {
        Lanes::template leave<4> (e.lowPreFilter[0], e.lowPreFilter[1], k.lowInput.at (length), k.lowChirp.at (length));
    }
    if (low.count > 0)
        Lanes::chirps (e.lowChirp, k.lowChirp.at (0), low.first, low.count, low.every);

    // On the two-times path the output lowpass takes every second row of the
    // interpolated column, whose rows before the run hold both filters' past.
    if constexpr (twoTimes)
    {
        Lanes::template enter<4> (e.resampleFilter[6], e.resampleFilter[7], k.lowChirp.at (0), k.interpolated.at (0));
        Lanes::template enter<8, 4> (e.resampleFilter[2], e.resampleFilter[3], k.interpolated.at (1), k.lowValue.at (0));
    }
    else
    {
        Lanes::template enter<4> (e.lowPostFilter[0], e.lowPostFilter[1], k.lowChirp.at (0), k.lowValue.at (0));
    }
    using Channel = typename Lanes::ChannelValue;
    e.outputLowpass.template writeHistory<Channel, 2> (k.direct.at (0), k.heard.at (0));
    FiringTrack lowTrack { low.count > 0 ? low.first : rate * length, low.every };
    for (int i = 0; i < length; ++i)
    {
        lowLoopOutput<stereo, twoTimes> (e, i, s, lowTrack);
        wetAndDry<stereo, twoTimes> (e, buffers, start, i);
        Lanes::storeDelays (e.loopDelay[SpringReverb::aLow], e.loopDelay[SpringReverb::bLow], length - i,
                            k.lowValue.at (i));
        Lanes::storeDelays (e.loopDelay[SpringReverb::aHigh], e.loopDelay[SpringReverb::bHigh], length - i,
                            k.highValue[i + 1]);
    }
    if constexpr (twoTimes)
    {
        Lanes::template leave<4> (e.resampleFilter[6], e.resampleFilter[7], k.lowChirp.at (2 * length),
                                  k.interpolated.at (2 * length));
        Lanes::template leave<8, 4> (e.resampleFilter[2], e.resampleFilter[3], k.interpolated.at (2 * length + 1),
                                     k.lowValue.at (length));
    }
    else
    {
        Lanes::template leave<4> (e.lowPostFilter[0], e.lowPostFilter[1], k.lowChirp.at (length), k.lowValue.at (length));
    }
    e.outputLowpass.template readHistory<Channel, 2> (k.direct.at (length), k.heard.at (length));

    for (int j = 0; j < lanes; ++j)
    {
        const int q = Lanes::fromCoreLane (j);
        e.loopState[j] = k.lowState[length][q];
        e.loopState[4 + j] = k.highState[length][q];
        e.highLoopValue[j] = k.highValue[length][q];
    }
}

template <bool stereo>
void SpringReverbChunkedCore::highLoopInput (SpringReverb& e, float* const* buffers, int start, int i,
                                             const SpringBlockSettings& s, Firings& firings) noexcept
{
    using Lanes = PairLanes<stereo>;
    constexpr int channels = Lanes::channels;
    Chunk& k = chunk;

    // The input into the ring, and the LFOs.
    k.lfoA[i] = e.sineLfo.nextSampleNoGlide();
    k.lfoB[i] = e.cosineLfo.nextSampleNoGlide();

    double h[channels];
    for (int c = 0; c < channels; ++c)
        k.dry[c][i] = h[c] = (double) buffers[c][start + i];

    const int w = e.ringWriteIndex & e.ringMask;
    Lanes::inputHighpass (e.inputHighpass, h);
    for (int c = 0; c < channels; ++c)
        e.inputRing[c][w] = -h[c];
    k.ringPosition[i] = w;
    e.ringWriteIndex = w + 1;

    // Every loop's feedback value for the next sample: the delays read far
    // enough back that this run's stores come after all of its reads.
    double* low = k.lowState[i + 1];
    Lanes::readDelays (e.loopDelay[SpringReverb::aLow], e.loopDelay[SpringReverb::bLow], low, k.lfoA[i], k.lfoB[i]);
    for (int p = 0; p < Lanes::pairCount; ++p)
        Lanes::put (low, p, e.toneShelf[p].processPair (Lanes::get (low, p)));
    Lanes::readDelays (e.loopDelay[SpringReverb::aHigh], e.loopDelay[SpringReverb::bHigh], k.highState[i + 1], k.lfoA[i],
                       k.lfoB[i]);

    // High loops, which do not depend on the low loops within a run: below
    // 10 kHz through the decimated high chirp; above it through the highpass
    // pair and the chirp's group delay at 10 kHz; recombined after the chirp.
    // Rows that a band filter reads as pairs are written as pairs, so each
    // read is served whole from the store before it.
    double* g = k.highInput.at (i);
    for (int p = 0; p < Lanes::pairCount; ++p)
    {
        const auto fed = Lanes::get (s.highFeedback, p) * Lanes::get (k.highState[i], p)
                         + Lanes::ring (e.inputRing, w, s.highTap, e.ringMask, p);
        Lanes::put (g, p, e.highLoopHighpass[p].processPairHighpass (fed));
    }

    Lanes::template step<4> (e.crossLow[0], e.crossLow[2], g, k.highBand.at (i));
    Lanes::template step<4> (e.crossHigh[0], e.crossHigh[2], g, k.upperHalf.at (i));
    Lanes::template step<4> (e.crossHigh[1], e.crossHigh[3], k.upperHalf.at (i), k.upperSplit.at (i));
    double* upper = k.upperBand[i];
    for (int p = 0; p < Lanes::pairCount; ++p)
        Lanes::put (upper, p, Lanes::get (k.upperSplit.at (i), p));
    Lanes::bandDelays (e.highBandDelay, upper);

    // The chirp runs on one sample in mask + 1.
    e.highDecimationCounter &= s.highMask;
    if (e.highDecimationCounter == 0)
    {
        firings.first = std::min (firings.first, i);
        ++firings.count;
    }
    ++e.highDecimationCounter;
}

template <bool stereo>
void SpringReverbChunkedCore::highLoopOutput (SpringReverb& e, int i, const SpringBlockSettings& s,
                                              FiringTrack& firings) noexcept
{
    using Lanes = PairLanes<stereo>;
    Chunk& k = chunk;

    double* g = k.highBand.at (i);
    Lanes::keep (g, firings.fires (i), s.highGain);
    double* band = k.highOutput.at (i);
    Lanes::template step<4> (e.crossLow[1], e.crossLow[3], g, band);
    for (int p = 0; p < Lanes::pairCount; ++p)
        Lanes::put (k.highValue[i + 1], p, Lanes::get (band, p) + Lanes::get (k.upperBand[i], p));
}

template <bool stereo, bool twoTimes>
void SpringReverbChunkedCore::lowLoopInput (SpringReverb& e, int i, const SpringBlockSettings& s, Firings& firings) noexcept
{
    using Lanes = PairLanes<stereo>;
    Chunk& k = chunk;

    // Ring after the pre-delay, own feedback, 0.05 of the high loop.
    double* v = k.lowInput.at (i);
    const int w = k.ringPosition[i];
    for (int p = 0; p < Lanes::pairCount; ++p)
    {
        const auto fed = SpringReverb::highShare * Lanes::get (k.highValue[i], p)
                         + Lanes::ring (e.inputRing, w, s.lowTap, e.ringMask, p)
                         + Lanes::get (s.lowFeedback, p) * Lanes::get (k.lowState[i], p);
        Lanes::put (v, p, e.lowLoopHighpass[p].processPairHighpass (fed));
    }

    if constexpr (twoTimes)
    {
        // Zero-stuffed to twice the rate (x 2 keeps the level).
        double* r = k.resampled.at (i);
        Lanes::template step<4> (e.resampleFilter[0], e.resampleFilter[1], v, r);
        double* u0 = k.stuffed.at (2 * i);
        double* u1 = k.stuffed.at (2 * i + 1);
        for (int p = 0; p < Lanes::pairCount; ++p)
        {
            Lanes::put (u0, p, Lanes::get (r, p) * 2.0);
            Lanes::put (u1, p, DoublePair::splat (0.0));
        }
        Lanes::template step<4> (e.resampleFilter[4], e.resampleFilter[5], u0, k.lowChirp.at (2 * i));
        Lanes::template step<4> (e.resampleFilter[4], e.resampleFilter[5], u1, k.lowChirp.at (2 * i + 1));
    }
    else
    {
        Lanes::template step<4> (e.lowPreFilter[0], e.lowPreFilter[1], v, k.lowChirp.at (i));
    }

    // The chirp runs on one chirp sample in q; scaling by q keeps the band's level.
    for (int sub = 0; sub < (twoTimes ? 2 : 1); ++sub)
    {
        if (e.lowDecimationCounter == 0)
        {
            firings.first = std::min (firings.first, (twoTimes ? 2 : 1) * i + sub);
            ++firings.count;
        }
        e.lowDecimationCounter = e.lowDecimationCounter < s.lowLast ? e.lowDecimationCounter + 1 : 0;
    }
}

template <bool stereo, bool twoTimes>
void SpringReverbChunkedCore::lowLoopOutput (SpringReverb& e, int i, const SpringBlockSettings& s,
                                             FiringTrack& firings) noexcept
{
    using Lanes = PairLanes<stereo>;
    Chunk& k = chunk;

    double* v = k.lowValue.at (i);
    if constexpr (twoTimes)
    {
        // Back to fs: the second half-sample is the one kept.
        double* u0 = k.lowChirp.at (2 * i);
        double* u1 = k.lowChirp.at (2 * i + 1);
        Lanes::keep (u0, firings.fires (2 * i), s.lowGain);
        Lanes::keep (u1, firings.fires (2 * i + 1), s.lowGain);
        Lanes::template step<4> (e.resampleFilter[6], e.resampleFilter[7], u0, k.interpolated.at (2 * i));
        Lanes::template step<4> (e.resampleFilter[6], e.resampleFilter[7], u1, k.interpolated.at (2 * i + 1));
        Lanes::template step<8, 4> (e.resampleFilter[2], e.resampleFilter[3], k.interpolated.at (2 * i + 1), v);
    }
    else
    {
        double* u = k.lowChirp.at (i);
        Lanes::keep (u, firings.fires (i), s.lowGain);
        Lanes::template step<4> (e.lowPostFilter[0], e.lowPostFilter[1], u, v);
    }
}

template <bool stereo, bool twoTimes>
void SpringReverbChunkedCore::wetAndDry (SpringReverb& e, float* const* buffers, int start, int i) noexcept
{
    using Lanes = PairLanes<stereo>;
    using Channel = typename Lanes::ChannelValue;
    Chunk& k = chunk;
    const double* v = k.lowValue.at (i);
    const double* high = k.highValue[i + 1];
    constexpr double scale = twoTimes ? SpringReverb::twoTimesWetScale : SpringReverb::wetScale;

    // The low loops' chirp output is what is heard, through the spring's resonances.
    double* direct = k.direct.at (i);
    double* heard = k.heard.at (i);
    if constexpr (stereo)
    {
        Lanes::put (direct, 0, e.springEq.processPair (Lanes::get (v, 0) + Lanes::get (v, 1)));
        const auto h = e.outputLowpass.template stepRows<Channel, 2> (direct, heard);
        Lanes::put (heard, 0, h);

        auto wet = scale * (SpringReverb::highOutput * (Lanes::get (high, 0) + Lanes::get (high, 1)) + h);
        wet *= e.wetVolume.advance();
        auto dry = DoublePair::Pair (k.dry[0][i], k.dry[1][i]);
        dry *= e.dryVolume.advance();
        const auto out = wet + dry;
        buffers[0][start + i] = (float) out[0];
        buffers[1][start + i] = (float) out[1];
    }
    else
    {
        double d = v[0] + v[1];
        e.springEq.processMonoSample (d);
        direct[0] = d;
        const double h = e.outputLowpass.template stepRows<Channel, 2> (direct, heard);
        heard[0] = h;

        const double wet = scale * (SpringReverb::highOutput * (high[0] + high[1]) + h) * e.wetVolume.advance();
        const double dry = k.dry[0][i] * e.dryVolume.advance();
        buffers[0][start + i] = (float) (wet + dry);
    }
}
