/*
 * Splits the shimmer's run into a per-sample pitch-shift stage and run-wide diffuser and tank
 * work, which both forms share through tankRun. separateRun carries its loop feedback through V,
 * on one lane or two. sharedRun feeds the mid signal into one lane and reads both tap sets from
 * it.
 */
#include "engines/ShimmerReverb.h"
#include <type_traits>

// The shimmer run by run (see BandTankRuns.h): the pitch shifter steps per
// sample (its feedback is one sample long), the diffusers and the tank go
// through the whole run, and the output sums gather tap by tap in the
// per-sample order.

template <int lanes>
void ShimmerReverb::tankRun (int len, double d, double (&p)[2]) noexcept
{
    // The feeds are diffused in place, so the same rows then feed every stage.
    double* const feeds[2] { feedLanes[0], feedLanes[1] };
    for (auto& diffuser : diffusers)
        runs.allpassRun (diffuser, feeds, lanes, len);

    nextToneRun (runs.toneRun, len);
    nextModulationRun (runs.modRun, len);
    const double* const stageFeeds[numStages][2] { { feeds[0], feeds[1] }, { feeds[0], feeds[1] },
                                                   { feeds[0], feeds[1] }, { feeds[0], feeds[1] } };
    runs.runStages<lanes> (tankBlocks(), stageFeeds, len, d, p);
}

template <typename V>
void ShimmerReverb::separateRun (float* left, float* right, int len, double d, V& p) noexcept
{
    using SampleLaneIO::load;
    constexpr int lanes = std::is_same_v<V, SamplePair> ? 2 : 1;
    for (int i = 0; i < len; ++i)
    {
        const V x = load<V> (left, right, i);
        V shifted = x;
        SampleLanes::pass (pitchShifter, shifted);
        // This stores the input plus its pitch-shifted copy per lane, for the diffusers in
        // tankRun.
        SampleLaneIO::store (x + shifted, feedLanes[0], feedLanes[1], i);
    }

    // The feedback passes through a two-double row; with one lane only the first slot is set.
    double lanesFeedback[2] {};
    SampleLaneIO::store (p, lanesFeedback, lanesFeedback + 1, 0);
    tankRun<lanes> (len, d, lanesFeedback);
    for (int c = 0; c < lanes; ++c)
    {
        // Each wet sum is zeroed here because every tap passes false and adds onto it.
        std::fill (wetLanes[c], wetLanes[c] + len, 0.0);
        for (int k = 0; k < numStages; ++k)
            runs.addTapRun (tankDelays[k], c, runs.stageOutput (k, c), tapOffsets[k], tapWeights[k], len, wetLanes[c], false);
    }
    // The taps above read each stage's run output before finishDelays completes the tank delays.
    runs.finishDelays (tankBlocks(), lanes, len, lanesFeedback);
    p = load<V> (lanesFeedback, lanesFeedback + 1, 0);

    BandTankRuns::mixRun<V> (wetVolume, dryVolume, outputScale, { wetLanes[0], wetLanes[1] }, left, right, len);
}

template void ShimmerReverb::separateRun<double> (float*, float*, int, double, double&) noexcept;
template void ShimmerReverb::separateRun<SamplePair> (float*, float*, int, double, SamplePair&) noexcept;

void ShimmerReverb::sharedRun (float* left, float* right, int len, double d) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        const double mid = ((double) left[i] + (double) right[i]) * 0.5;
        double shifted = mid;
        SampleLanes::pass (pitchShifter, shifted);
        feedLanes[0][i] = mid + shifted;
    }

    // The shared tank keeps its state in feedback[0] alone; the second slot stays zero.
    double lanesFeedback[2] { feedback[0], 0.0 };
    tankRun<1> (len, d, lanesFeedback);
    for (int s = 0; s < 2; ++s)
    {
        std::fill (wetLanes[s], wetLanes[s] + len, 0.0);
        // Set s = 0 uses tapOffsets 0-3 for the left sum and s = 1 uses 4-7 for the right, both
        // read from lane 0.
        for (int k = 0; k < numStages; ++k)
            runs.addTapRun (tankDelays[k], 0, runs.stageOutput (k, 0), tapOffsets[4 * s + k], tapWeights[k], len, wetLanes[s], false);
    }
    runs.finishDelays (tankBlocks(), 1, len, lanesFeedback);
    feedback[0] = lanesFeedback[0];

    BandTankRuns::mixRun<SamplePair> (wetVolume, dryVolume, outputScale, { wetLanes[0], wetLanes[1] }, left, right, len);
}
