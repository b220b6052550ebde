#pragma once

#include "dsp/delays/DelayLineS.h"
#include "dsp/delays/DelayingAllpassFilterS.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include "dsp/filters/OnePoleV2.h"
#include "engines/SampleLaneIO.h"
#include <algorithm>
#include <atomic>
#include <type_traits>

/** The tank the room and the shimmer share in form (four stages in a ring:
    a modulated allpass, an allpass, a band of two one-poles blended with the
    unfiltered signal by the tone, and a delay), run by runs instead of
    sample by sample, as the plate's (see PlateReverb3Runs.cpp): a stage
    hears the one before it only through that stage's delay, whose outputs
    over a run no longer than the shortest delay were all written before the
    run. So the delays' outputs are read first, each stage's allpasses go
    through the whole run (two or four samples per vector), the band filters
    of all stages step together sample by sample, and the delays take their
    inputs last, their taps read before from the memory or the run. Each
    block still sees its own samples in order, so every value is the one of
    the per-sample tank.

    Also the pieces the engines' input chains take by runs: plain allpasses
    and a delay read by taps. The owner keeps its blocks and passes them in;
    this holds the scratch of one run. */
class BandTankRuns final
{
public:
    static constexpr int numStages = 4;
    static constexpr int maxRun = 64;

    /** The owner's tank; lowCutFirst: the stage highpasses before the tone
        lowpass (the room), else after it (the shimmer). */
    struct Tank
    {
        ModDelayingAllpassFilterS* modAllpasses;
        DelayingAllpassFilterS* allpasses;
        OnePoleV2* lowCuts;
        OnePoleV2* tones;
        DelayLineS* delays;
        bool lowCutFirst;
    };

    /** Finds the longest run at the blocks' current lengths: no longer than
        maxRun, the tank's delays nor `otherDelay` (a delay of the owner's
        input chain, 0 for none); 0 when a modulated allpass is too short for
        two samples side by side (the tiny tanks of very low rates). */
    void setLimits (const Tank& tank, int otherDelay) noexcept;

    /** The longest run at this rate (0: the tank runs per sample). */
    int getRunLength() const noexcept { return runLength; }

    /** Whether runs may go four samples at a time (where the processor has the kernels). */
    bool hasWideRuns() const noexcept { return wideRuns; }

    /** Runs the owner's tank and input chain one sample at a time, the plain
        order the runs must match bit for bit; for tests. */
    void setPerSample (bool shouldUse) noexcept { perSample.store (shouldUse, std::memory_order_relaxed); }

    /** Whether the next run goes by runs. */
    bool active() const noexcept { return runLength > 0 && ! perSample.load (std::memory_order_relaxed); }

    /** Splits n samples into runs, byRuns (start, len) taking each, or
        hands them all to bySamples (start, len) when runs are off. */
    template <typename ByRuns, typename BySamples>
    void split (int n, ByRuns&& byRuns, BySamples&& bySamples) noexcept
    {
        for (int start = 0, len = 0; start < n; start += len)
        {
            if (active())
            {
                len = std::min (runLength, n - start);
                byRuns (start, len);
            }
            else
            {
                len = n - start;
                bySamples (start, len);
            }
        }
    }

    // Filled by the owner before runStages: the tone and each LFO's value per sample.
    alignas (32) double toneRun[maxRun] {};
    alignas (32) float modRun[numStages][maxRun] {};

    /** The stages and their band filters over len samples of `lanes`
        independent channels (each on its own memories); feeds[k][c] is
        stage k's feed on lane c, p[c] the lane's last stage output before
        the run. Leaves each stage's output (the delay's input) for the taps
        and finishDelays. */
    template <int lanes>
    void runStages (const Tank& tank, const double* const (&feeds)[numStages][2], int len, double d, const double (&p)[2]) noexcept;

    /** Stage k's outputs of this run on lane c. */
    const double* stageOutput (int k, int c) const noexcept { return stageOut[k][c]; }

    /** Writes the stage outputs into the delays and hands each lane's last
        stage output to p. */
    void finishDelays (const Tank& tank, int lanes, int len, double (&p)[2]) noexcept;

    /** sums[i] + weight * the tap at `distance` of the line's lane after step
        i's write (sums[i] = weight * tap when `first`), the line's inputs of
        the run being `inputs`; call before the run is written. */
    void addTapRun (const DelayLineS& line, int lane, const double* inputs, int distance, double weight,
                    int len, double* sums, bool first) const noexcept;

    /** The run of inputs (one row per lane) written into the line. */
    static void writeDelayRun (DelayLineS& line, const double* const* inputs, int lanes, int len) noexcept;

    /** A run's output: each lane's wet sum times scale through the wet level
        plus its dry input through the dry level, as SampleLanes::mixLevels
        gives it per sample (V = double: one lane in left; SamplePair: two).
        While both levels hold still, their gains are read once for the run;
        a ramp started meanwhile is taken at the next run. */
    template <typename V>
    static void mixRun (SmoothVolume& wetVolume, SmoothVolume& dryVolume, double scale, const double* const (&wet)[2],
                        float* left, float* right, int len) noexcept
    {
        if (wetVolume.isSettled() && dryVolume.isSettled())
        {
            const double wetGain = wetVolume.getGain(), dryGain = dryVolume.getGain();
            mixSteady (wet[0], scale, wetGain, dryGain, left, len);
            if constexpr (std::is_same_v<V, SamplePair>)
                mixSteady (wet[1], scale, wetGain, dryGain, right, len);
            return;
        }
        for (int i = 0; i < len; ++i)
        {
            const V w = scale * SampleLaneIO::load<V> (wet[0], wet[1], i);
            SampleLaneIO::store (SampleLanes::mixLevels (wetVolume, dryVolume, w, SampleLaneIO::load<V> (left, right, i)), left, right, i);
        }
    }

    /** The plain allpass over len samples of each lane in place (lane c on memory c). */
    void allpassRun (DelayingAllpassFilterS& filter, double* const* lanesData, int lanes, int len) noexcept;

private:
    static void mixSteady (const double* wet, double scale, double wetGain, double dryGain, float* io, int len) noexcept
    {
        for (int i = 0; i < len; ++i)
        {
            const double w = scale * wet[i];
            io[i] = (float) (w * wetGain + (double) io[i] * dryGain);
        }
    }

    int runLength = 0;
    bool wideRuns = false;
    std::atomic<bool> perSample { false };

    alignas (32) double heardFirst[2][maxRun] {}; // what stage 0 hears: the last delay, one sample later
    alignas (32) double delayOut[numStages][2][maxRun] {};
    alignas (32) double stageOut[numStages][2][maxRun] {};
    alignas (32) int readIndex[numStages][maxRun] {};
    alignas (32) int readNext[numStages][maxRun] {};
    alignas (32) double readFrac[numStages][maxRun] {};
    alignas (32) double readRest[numStages][maxRun] {};

    template <int lanes>
    void runBands (const Tank& tank, int len, bool wide) noexcept;
};
