#include "engines/PlateReverb3.h"
#include "dsp/base/CompilerHints.h"
#include "dsp/base/SampleRateBands.h"
#include <algorithm>
#include <type_traits>

PlateReverb3::PlateReverb3()
{
    finishConstruction (ParameterTable::engineNames[reverbType]);
}

//==============================================================================
void PlateReverb3::setLengths (float b)
{
    // Bands 0-1, 2-3, 4-5 and 6-7 keep the chirp near 22-24 kHz: factors 1, 2, 4 and 8.
    decimationFactor = 1 << (SampleRateBands::bandForRate (sampleRate) / 2);
    decimationMask = decimationFactor - 1;

    for (int i = 0; i < 4; ++i)
        diffusers[i].setLength (scaledLength (b, diffuserLengths[i]));

    const int depth = modulationDepth (b);
    int modLengths[numStages];
    for (int k = 0; k < numStages; ++k)
    {
        modLengths[k] = scaledLength (b, modAllpassLengths[k]);
        modAllpasses[k].setLength (modLengths[k], depth);
    }

    for (int i = 0; i < 2 * numStages; ++i)
        tankAllpasses[i].setLength (tankAllpassLengths[i] < 0 ? modLengths[2] : scaledLength (b, tankAllpassLengths[i]));

    for (int k = 0; k < numStages; ++k)
        tankDelays[k].setLength (scaledLength (b, tankDelayLengths[k]));

    for (int i = 0; i < 2 * numStages; ++i)
        tapOffsets[i] = scaledTapOffset (b, referenceTapOffsets[i]);

    // Runs need every delay output of a run written before it, and a modulated
    // allpass that never reads the slot written one step before (two samples
    // are computed side by side); the tiny tanks of very low rates run per sample.
    runLength = chunkSize;
    wideRuns = true;
    for (int k = 0; k < numStages; ++k)
    {
        runLength = std::min (runLength, tankDelays[k].getLength());
        if (modAllpasses[k].getDepth() + 2 >= modAllpasses[k].getLength())
            runLength = 0;
        if (modAllpasses[k].getDepth() + 4 >= modAllpasses[k].getLength())
            wideRuns = false;
    }
    wideRuns = wideRuns && runLength > 0;
}

void PlateReverb3::reset()
{
    TankEngine::reset();
    decimationCounter = 0;
}

//==============================================================================
void PlateReverb3::prepareFixedSettings()
{
    for (auto& f : diffusers) f.setGain (0.65f);
    for (auto& f : modAllpasses) f.setGain (0.6f);
    for (auto& f : tankAllpasses) f.setGain (0.6f);
    inputFilter.setCutoff (50.0f);
    for (auto& f : toneFilters) f.setCutoff (1000.0f);
    setOscillatorRates();
}

void PlateReverb3::afterLevelTargets()
{
    // The high band waits for the chirp's group delay at the crossover, at the chirp's own rate.
    chirp.setNumStages (chirpSections);
    chirp.setCoefficient (chirpCoefficient);
    highDelay.computeChirpDelay (chirpSections, (float) decimationFactor, chirpCoefficient, crossoverHz);
}

//==============================================================================
// Per-sample steps; all signal arithmetic is double precision. V is a double (one
// channel, the blocks' left memories) or a SamplePair (both channels, each on its
// own memories).

// The input chain (band split, chirp on the kept samples, input highpass and
// diffusion) is feed-forward: nothing in it depends on the tank, the tone or the
// oscillators. It therefore runs ahead over a chunk, stage by stage, which gives
// the same samples as the per-sample order while letting the processor overlap
// the filters' recursions and run several chirp firings at once. On entry the
// chunk's rows hold the input, on return the feed of every stage.
template <typename V>
void PlateReverb3::runInputChain (int len) noexcept
{
    using SampleLaneIO::loadRow;
    using SampleLaneIO::storeRow;

    // The band split; the high band goes on to its delay in the same pass.
    for (int i = 0; i < len; ++i)
    {
        const V x = loadRow<V> (chunkRows[i]);
        V low = x;
        SampleLanes::pass (lowSplit1, low);
        storeRow (low, lowRows[i]);

        V high = x;
        SampleLanes::pass (highSplit1, high);
        SampleLanes::pass (highSplit2, high);
        SampleLanes::pass (highDelay, high);
        storeRow (high, chunkRows[i]);
    }

    // The chirp runs on the kept samples: those at which the masked counter is 0.
    const int counter = decimationCounter & decimationMask;
    const int first = (decimationFactor - counter) & decimationMask;
    const int firings = first < len ? (len - 1 - first) / decimationFactor + 1 : 0;
    if (firings > 0)
    {
        if constexpr (std::is_same_v<V, SamplePair>)
            chirp.processStereoBlock (lowRows[first], firings, 2 * decimationFactor);
        else
            chirp.processMonoBlock (lowRows[first], firings, 2 * decimationFactor);
    }
    if (len > 0)
        decimationCounter = ((counter + len - 1) & decimationMask) + 1;

    constexpr int lanes = std::is_same_v<V, SamplePair> ? 2 : 1;
    const bool perSample = perSampleTank.load (std::memory_order_relaxed);
    const double gain = (double) decimationFactor;
    for (int i = 0, next = first; i < len; ++i)
    {
        // Between kept samples the low band is silent.
        V low {};
        if (i == next)
        {
            low = loadRow<V> (lowRows[i]) * gain;
            next += decimationFactor;
        }
        SampleLanes::pass (lowSplit2, low);

        V s = loadRow<V> (chunkRows[i]) + low;
        SampleLanes::highpass (inputFilter, s);
        if (perSample)
            for (auto& f : diffusers)
                SampleLanes::pass (f, s);
        storeRow (s, chunkRows[i]);
    }
    if (! perSample)
        runDiffusers<lanes> (len);
}

template <typename V>
forcedinline void PlateReverb3::tank (V e, double d, double t, const float (&m)[numStages], V& p) noexcept
{
    SOLMIRA_UNROLL (4)
    for (int k = 0; k < numStages; ++k)
    {
        V v = d * p + e;
        SampleLanes::modulate (modAllpasses[k], v, m[k]);
        SampleLanes::pass (tankAllpasses[k], v);
        SampleLanes::pass (tankAllpasses[k + numStages], v);

        // Tone 0 keeps the 1000 Hz lowpass, tone 1 the unfiltered signal.
        V lp = v;
        SampleLanes::pass (toneFilters[k], lp);
        v = lp + (v - lp) * t;

        SampleLanes::pass (tankDelays[k], v);
        p = v;
    }
}

//==============================================================================
// One tank fed with the mid signal, read by both tap sets.
void PlateReverb3::runShared (float* left, float* right, int n, double d) noexcept
{
    float m[numStages];
    double p = feedback[0];
    for (int start = 0, len = 0; start < n; start += len)
    {
        const bool staged = runsTank();
        len = std::min (staged ? runLength : chunkSize, n - start);
        float* l = left + start;
        float* r = right + start;
        for (int i = 0; i < len; ++i)
            chunkRows[i][0] = ((double) l[i] + (double) r[i]) * 0.5;
        runInputChain<double> (len);

        if (staged)
        {
            double lanes[2] { p, 0.0 };
            runTank<1, 2> (len, d, lanes);
            p = lanes[0];
            for (int i = 0; i < len; ++i)
            {
                const SamplePair wet { outputScale * wetLanes[0][i], outputScale * wetLanes[1][i] };
                const SamplePair out = SampleLanes::mixLevels (wetVolume, dryVolume, wet, SamplePair { l[i], r[i] });
                l[i] = (float) out.left;
                r[i] = (float) out.right;
            }
            continue;
        }

        for (int i = 0; i < len; ++i)
        {
            const double t = nextTone();
            nextModulation (m);
            tank (chunkRows[i][0], d, t, m, p);

            const SamplePair wet { outputScale * weightedTaps<double> (tankDelays, tapOffsets, tapWeights),
                                   outputScale * weightedTaps<double> (tankDelays, tapOffsets + numStages, tapWeights + numStages) };
            const SamplePair out = SampleLanes::mixLevels (wetVolume, dryVolume, wet, SamplePair { l[i], r[i] });
            l[i] = (float) out.left;
            r[i] = (float) out.right;
        }
    }
    feedback[0] = p;
}

// Mono, or one tank per channel; both read the left tap set.
template <typename V>
void PlateReverb3::runSeparate (float* left, float* right, int n, double d) noexcept
{
    using SampleLaneIO::load;
    using SampleLaneIO::store;

    constexpr int lanes = std::is_same_v<V, SamplePair> ? 2 : 1;
    float m[numStages];
    V p = load<V> (feedback, feedback + 1, 0);
    for (int start = 0, len = 0; start < n; start += len)
    {
        const bool staged = runsTank();
        len = std::min (staged ? runLength : chunkSize, n - start);
        float* l = left + start;
        float* r = right != nullptr ? right + start : nullptr;
        for (int i = 0; i < len; ++i)
            SampleLaneIO::storeRow (load<V> (l, r, i), chunkRows[i]);
        runInputChain<V> (len);

        if (staged)
        {
            double laneFeedback[2];
            store (p, laneFeedback, laneFeedback + 1, 0);
            runTank<lanes, 1> (len, d, laneFeedback);
            p = load<V> (laneFeedback, laneFeedback + 1, 0);
            for (int i = 0; i < len; ++i)
            {
                const V wet = outputScale * load<V> (wetLanes[0], wetLanes[1], i);
                store (SampleLanes::mixLevels (wetVolume, dryVolume, wet, load<V> (l, r, i)), l, r, i);
            }
            continue;
        }

        for (int i = 0; i < len; ++i)
        {
            const double t = nextTone();
            nextModulation (m);
            tank (SampleLaneIO::loadRow<V> (chunkRows[i]), d, t, m, p);
            const V wet = outputScale * weightedTaps<V> (tankDelays, tapOffsets, tapWeights);
            store (SampleLanes::mixLevels (wetVolume, dryVolume, wet, load<V> (l, r, i)), l, r, i);
        }
    }
    store (p, feedback, feedback + 1, 0);
}

// The stereo and mono cores of the frame run these.
template void PlateReverb3::runSeparate<SamplePair> (float*, float*, int, double) noexcept;
template void PlateReverb3::runSeparate<double> (float*, float*, int, double) noexcept;
