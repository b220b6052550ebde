/*
 * Runs the hall tank one sample at a time and sizes it, then chooses between that path and the
 * run-by-run one. setLengths scales the tap offsets and every block's length by b. It then derives
 * runLength and wideRuns, which runsLoop reads to decide whether runShared and runSeparate hand
 * chunks to runLoopStages or step runLoop per sample. runHalf takes one half through its filters,
 * allpasses and delays, and runLoop chains the two halves. tapSet sums four weighted taps, and
 * tone changes reach both tone lowpasses through updateToneFilters, which also runs after each
 * recalculate.
 */
#include "engines/ConcertHallReverb.h"
#include <algorithm>
#include <type_traits>

using namespace SampleLanes;

ConcertHallReverb::ConcertHallReverb()
{
    finishConstruction (ParameterTable::engineNames[reverbType]);
}

//==============================================================================
void ConcertHallReverb::setLengths (float b)
{
    // The tap offsets take the same scale b as the block lengths below.
    for (int i = 0; i < numTaps; ++i)
        tapOffsets[i] = scaledTapOffset (b, referenceTapOffsets[i]);

    // A single modulation depth is computed once and given to every modulated allpass of both
    // halves.
    const int depth = modulationDepth (b);
    // Index 0 reads the first part of each length table and index 1 the second; for example, index
    // 1 with k 0 reads allpassLengths[5].
    setHalfLengths (leftHalf, 0, b, depth);
    setHalfLengths (rightHalf, 1, b, depth);

    // Runs need every delay output of a run written before it, and modulated
    // allpasses that never read the slot written one step before (two samples
    // are computed side by side); the tiny loops of very low rates run per sample.
    runLength = chunkSize;
    wideRuns = true;
    // runLength ends as the smallest of chunkSize and every delay length in both halves. Any
    // modulated allpass with depth + 2 at or above its length forces per-sample running (0). With
    // depth + 4 at or above its length, runs stay scalar; for example, length 10 and depth 7
    // allows runs but not wide ones.
    for (const Half* half : { &leftHalf, &rightHalf })
    {
        for (const auto& line : half->delays)
            runLength = std::min (runLength, line.getLength());
        for (const auto& allpass : half->modAllpasses)
        {
            if (allpass.getDepth() + 2 >= allpass.getLength())
                runLength = 0;
            if (allpass.getDepth() + 4 >= allpass.getLength())
                wideRuns = false;
        }
    }
    // Wide runs are only possible when runs are on at all.
    wideRuns = wideRuns && runLength > 0;
}

void ConcertHallReverb::setHalfLengths (Half& half, int index, float b, int depth)
{
    for (int k = 0; k < Half::numAllpasses; ++k)
        half.allpasses[k].setLength (scaledLength (b, allpassLengths[index * Half::numAllpasses + k]));
    for (int k = 0; k < Half::numModAllpasses; ++k)
        half.modAllpasses[k].setLength (scaledLength (b, modAllpassLengths[index * Half::numModAllpasses + k]), depth);
    for (int k = 0; k < Half::numDelays; ++k)
        half.delays[k].setLength (scaledLength (b, delayLengths[index * Half::numDelays + k]));
}

void ConcertHallReverb::recalculate()
{
    TankEngine::recalculate();
    updateToneFilters();
}

void ConcertHallReverb::prepareFixedSettings()
{
    for (Half* half : { &leftHalf, &rightHalf })
    {
        for (auto& allpass : half->allpasses)
            allpass.setGain (0.75f);
        for (auto& allpass : half->modAllpasses)
            allpass.setGain (0.75f);
        half->crossFilter.setCutoff (7500.0f);
        half->inputFilter.setCutoff (40.0f);
    }
    setOscillatorRates();
}

// Runs on the thread that changed Tone: OnePole hands each new coefficient pair to the audio thread as one unit.
void ConcertHallReverb::updateToneFilters()
{
    // Tone maps linearly onto 1000 to 7500 Hz; for example, a tone of 0.5 gives 4250 Hz.
    const float cutoff = 1000.0f + 6500.0f * tone.load (std::memory_order_relaxed);
    for (Half* half : { &leftHalf, &rightHalf })
    {
        half->toneFilter.setCutoff (cutoff);
        half->toneFilter.recalculate();
    }
}

//==============================================================================
template <typename V>
forcedinline V ConcertHallReverb::runHalf (Half& half, V input, V entering, double s, float modA, float modB) noexcept
{
    V x = input;
    // The highpassed input x goes into the blend here, and is added again after each of the first
    // two delays.
    highpass (half.inputFilter, x);

    V lowpassed = entering;
    pass (half.crossFilter, lowpassed);
    V v = 0.322 * entering + 0.688 * lowpassed + x;

    pass (half.toneFilter, v);
    pass (half.allpasses[0], v);
    pass (half.allpasses[1], v);
    pass (half.delays[0], v);

    // The delay's output is scaled by the decay s before the input is added back.
    v = v * s + x;
    modulate (half.modAllpasses[0], v, modA);
    pass (half.allpasses[2], v);
    pass (half.delays[1], v);

    v = v * s + x;
    modulate (half.modAllpasses[1], v, modB);
    pass (half.allpasses[3], v);
    pass (half.allpasses[4], v);
    pass (half.delays[2], v);
    // The last delay's output times s is what the other half receives as entering.
    return v * s;
}

template <typename V>
forcedinline void ConcertHallReverb::runLoop (V inLeft, V inRight, V& loopFeedback, double s, const float (&m)[numModAllpasses]) noexcept
{
    // The left half takes the right half's output of the previous sample, the right half the left's of this one.
    const V leftOut = runHalf (leftHalf, inLeft, loopFeedback, s, m[0], m[1]);
    // loopFeedback carries this sample's right-half output into the next sample's left half. m[0]
    // and m[1] modulate the left half, m[2] and m[3] the right.
    loopFeedback = runHalf (rightHalf, inRight, leftOut, s, m[2], m[3]);
}

template <typename V>
forcedinline V ConcertHallReverb::tapSet (int first) const noexcept
{
    V t[4];
    for (int k = 0; k < 4; ++k)
        tap (getDelay (tapLines[first + k]), tapOffsets[first + k], t[k]);
    // Both tap sets share one list of signed weights, in tap order.
    return outputScale * (tapWeights[0] * t[0] + tapWeights[1] * t[1] + tapWeights[2] * t[2] + tapWeights[3] * t[3]);
}

//==============================================================================
// One loop: left input into the left half, right into the right half, read by both tap sets.
void ConcertHallReverb::runShared (float* left, float* right, int n, double) noexcept
{
    if (runsLoop())
    {
        // With a single loop, only lane 0 is used, so feedback[1] is left untouched.
        double loopFeedback[2] { feedback[0], 0.0 };
        for (int start = 0, len = 0; start < n; start += len)
        {
            // Chunks are at most runLength long; for example, n 150 with runLength 64 runs 64, 64,
            // then 22.
            len = std::min (runLength, n - start);
            float* l = left + start;
            float* r = right + start;
            for (int i = 0; i < len; ++i)
            {
                halfInput[0][0][i] = (double) l[i];
                halfInput[0][1][i] = (double) r[i];
            }
            // One lane with two tap sets: wetLanes[0] holds the left set's sums and wetLanes[1]
            // the right set's, both unscaled.
            runLoopStages<1, 2> (len, loopFeedback);
            for (int i = 0; i < len; ++i)
            {
                // outputScale is applied here because runLoopStages leaves the sums unscaled.
                const SamplePair wet { outputScale * wetLanes[0][i], outputScale * wetLanes[1][i] };
                SampleLaneIO::store (mixLevels (wetVolume, dryVolume, wet, SamplePair { l[i], r[i] }), l, r, i);
            }
        }
        feedback[0] = loopFeedback[0];
        return;
    }

    // This is the per-sample path, used when runLength is 0 or when perSampleTank is set for
    // tests.
    for (int i = 0; i < n; ++i)
    {
        // The decay glide and the oscillators each step once per sample, matching the order the
        // run path uses.
        const double s = nextDecay();
        float m[numModAllpasses];
        nextModulation (m);

        const SamplePair x { (double) left[i], (double) right[i] };
        runLoop (x.left, x.right, feedback[0], s, m);
        const SamplePair wet { tapSet<double> (leftSet), tapSet<double> (rightSet) };
        SampleLaneIO::store (mixLevels (wetVolume, dryVolume, wet, x), left, right, i);
    }
}

// Mono, or a loop per channel; each channel feeds both halves of its own loop, read by the left set.
template <typename V>
void ConcertHallReverb::runSeparate (float* left, float* right, int n, double) noexcept
{
    using SampleLaneIO::load;
    if (runsLoop())
    {
        // SamplePair gives two independent loops, one per channel; double gives one loop, where
        // right may be null.
        constexpr int lanes = std::is_same_v<V, SamplePair> ? 2 : 1;
        double laneFeedback[2] { feedback[0], feedback[1] };
        for (int start = 0, len = 0; start < n; start += len)
        {
            len = std::min (runLength, n - start);
            float* l = left + start;
            float* r = right != nullptr ? right + start : nullptr;
            for (int c = 0; c < lanes; ++c)
                for (int i = 0; i < len; ++i)
                    halfInput[c][0][i] = halfInput[c][1][i] = (double) (c == 0 ? l : r)[i];
            runLoopStages<lanes, 1> (len, laneFeedback);
            for (int i = 0; i < len; ++i)
            {
                const V wet = outputScale * load<V> (wetLanes[0], wetLanes[1], i);
                SampleLaneIO::store (mixLevels (wetVolume, dryVolume, wet, load<V> (l, r, i)), l, r, i);
            }
        }
        feedback[0] = laneFeedback[0];
        // feedback[1] belongs to the right channel's loop and is written back only when that loop
        // ran.
        if (lanes == 2)
            feedback[1] = laneFeedback[1];
        return;
    }

    V loopFeedback = SampleLaneIO::load<V> (feedback, feedback + 1, 0);
    for (int i = 0; i < n; ++i)
    {
        const double s = nextDecay();
        float m[numModAllpasses];
        nextModulation (m);

        const V x = SampleLaneIO::load<V> (left, right, i);
        // The same input feeds both halves of the loop.
        runLoop (x, x, loopFeedback, s, m);
        SampleLaneIO::store (mixLevels (wetVolume, dryVolume, tapSet<V> (leftSet), x), left, right, i);
    }
    SampleLaneIO::store (loopFeedback, feedback, feedback + 1, 0);
}

template void ConcertHallReverb::runSeparate<double> (float*, float*, int, double) noexcept;
template void ConcertHallReverb::runSeparate<SamplePair> (float*, float*, int, double) noexcept;
