/*
 * Processes a run of up to the run length through the room with the same arithmetic as the
 * per-sample forms, staging each signal in the chain and wet scratch rows. separateRun serves mono
 * (one lane) and per-channel stereo (two lanes). sharedRun serves the single tank fed by the mid
 * signal. Both read the early taps before the run is written into the early delay, and the tank
 * taps between runStages and finishDelays, then hand the wet sums to mixRun.
 */
#include "engines/RoomReverb.h"
#include <type_traits>

// The room run by run (see BandTankRuns.h): the input filters step per
// sample, the diffusers and the early delay go through the whole run, then
// the tank; the output sums gather, tap by tap in the per-sample order, the
// early taps and then the tank's.

template <typename V>
void RoomReverb::separateRun (float* left, float* right, int len, double d, V& loopFeedback) noexcept
{
    using SampleLaneIO::load;
    // A SamplePair carries two independent networks and a double carries one; this count tells
    // each run helper how many scratch rows to touch.
    constexpr int lanes = std::is_same_v<V, SamplePair> ? 2 : 1;
    double* const chains[2] { chainLanes[0], chainLanes[1] };

    for (int i = 0; i < len; ++i)
    {
        V u = load<V> (left, right, i);
        SampleLanes::highpass (inputHighpass, u);
        SampleLanes::pass (inputLowpass, u);
        SampleLaneIO::store (u, chainLanes[0], chainLanes[1], i);
    }

    runs.allpassRun (diffusersA[0], chains, lanes, len);
    runs.allpassRun (diffusersA[1], chains, lanes, len);
    // No fill comes before these sums. Only the first early tap passes true, so it starts each
    // lane's wet sum; the later early taps, and the tank taps below with false, add to it.
    for (int c = 0; c < lanes; ++c)
        for (int k = 0; k < numStages; ++k)
            runs.addTapRun (earlyDelay, c, chainLanes[c], tapOffsets[8 + k], tapWeights[k], len, wetLanes[c], k == 0);
    // The taps above read the early delay before this run is written into it.
    BandTankRuns::writeDelayRun (earlyDelay, chains, lanes, len);
    runs.allpassRun (diffusersA[2], chains, lanes, len);
    runs.allpassRun (diffusersA[3], chains, lanes, len);

    nextToneRun (runs.toneRun, len);
    nextModulationRun (runs.modRun, len);
    // In this form every stage takes the fully diffused chain of its own lane.
    const double* const feeds[numStages][2] { { chains[0], chains[1] }, { chains[0], chains[1] },
                                              { chains[0], chains[1] }, { chains[0], chains[1] } };
    // The loop feedback travels as two doubles; a mono lane leaves p[1] at zero.
    double p[2] {};
    SampleLaneIO::store (loopFeedback, p, p + 1, 0);
    const auto tank = tankBlocks();
    runs.runStages<lanes> (tank, feeds, len, d, p);
    for (int c = 0; c < lanes; ++c)
        for (int k = 0; k < numStages; ++k)
            runs.addTapRun (tankDelays[k], c, runs.stageOutput (k, c), tapOffsets[k], tapWeights[k], len, wetLanes[c], false);
    runs.finishDelays (tank, lanes, len, p);
    loopFeedback = load<V> (p, p + 1, 0);

    BandTankRuns::mixRun<V> (wetVolume, dryVolume, outputScale, { wetLanes[0], wetLanes[1] }, left, right, len);
}

// Instantiated for the mono (double) and per-channel (SamplePair) cores.
template void RoomReverb::separateRun<double> (float*, float*, int, double, double&) noexcept;
template void RoomReverb::separateRun<SamplePair> (float*, float*, int, double, SamplePair&) noexcept;

// Chain A runs on the left lane of the input filters, chain B on the right,
// each diffuser on its first memory, as the per-sample form's single-channel steps.
void RoomReverb::sharedRun (float* left, float* right, int len, double d) noexcept
{
    double* const chainA[1] { chainLanes[0] };
    double* const chainB[1] { chainLanes[1] };

    for (int i = 0; i < len; ++i)
    {
        const double mid = ((double) left[i] + (double) right[i]) * 0.5;
        SamplePair u { mid, mid };
        SampleLanes::highpass (inputHighpass, u);
        SampleLanes::pass (inputLowpass, u);
        chainLanes[0][i] = u.left;
        chainLanes[1][i] = u.right;
    }

    runs.allpassRun (diffusersA[0], chainA, 1, len);
    runs.allpassRun (diffusersA[1], chainA, 1, len);
    // Both early tap sets read chain A's lane. For example, s = 0 takes offsets 8-11 into
    // wetLanes[0] and s = 1 takes 12-15 into wetLanes[1], so k = 2, s = 1 reads tapOffsets[14].
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < numStages; ++k)
            runs.addTapRun (earlyDelay, 0, chainLanes[0], tapOffsets[8 + 4 * s + k], tapWeights[k], len, wetLanes[s], k == 0);
    BandTankRuns::writeDelayRun (earlyDelay, chainA, 1, len);
    runs.allpassRun (diffusersA[2], chainA, 1, len);
    runs.allpassRun (diffusersA[3], chainA, 1, len);
    // Chain B bypasses the early delay and takes all four of its diffusers in a row.
    for (auto& diffuser : diffusersB)
        runs.allpassRun (diffuser, chainB, 1, len);

    nextToneRun (runs.toneRun, len);
    nextModulationRun (runs.modRun, len);
    // Stages 1 and 3 take chain A and stages 2 and 4 take chain B. The second entries are null
    // because the shared tank runs one lane.
    const double* const feeds[numStages][2] { { chainA[0], nullptr }, { chainB[0], nullptr },
                                              { chainA[0], nullptr }, { chainB[0], nullptr } };
    // The shared loop keeps its state in feedback[0] alone.
    double p[2] { feedback[0], 0.0 };
    const auto tank = tankBlocks();
    runs.runStages<1> (tank, feeds, len, d, p);
    // Tank set s = 0 uses offsets 0-3 for the left sum and s = 1 uses 4-7 for the right, both
    // added onto the early sums.
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < numStages; ++k)
            runs.addTapRun (tankDelays[k], 0, runs.stageOutput (k, 0), tapOffsets[4 * s + k], tapWeights[k], len, wetLanes[s], false);
    runs.finishDelays (tank, 1, len, p);
    feedback[0] = p[0];

    BandTankRuns::mixRun<SamplePair> (wetVolume, dryVolume, outputScale, { wetLanes[0], wetLanes[1] }, left, right, len);
}
