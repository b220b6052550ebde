#pragma once

#include "dsp/chirp/ChirpFractionalDelay.h"
#include "dsp/chirp/ChirpHighDS.h"
#include "dsp/delays/DelayLineS.h"
#include "dsp/delays/DelayingAllpassFilterS.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include "dsp/filters/CrossHigh10k.h"
#include "dsp/filters/CrossLow10k.h"
#include "dsp/filters/OnePoleV2.h"
#include "engines/TankEngine.h"

/** The plate: the input is split at 10 kHz, the low band smeared by a long
    allpass chirp (run decimated so it works near 22-24 kHz) and the high band
    delayed to line up with it; the sum is highpassed, diffused and fed into
    every stage of a four-stage ring (modulated allpass, two allpasses, tone
    blend, delay). Taps on the four delays make the output.

    StereoOn on sums both inputs into one tank read by two tap sets; StereoOn
    off runs a separate tank per channel with the left tap set; mono is one
    tank with the left tap set. */
class PlateReverb3 final : public TankEngine<PlateReverb3>
{
public:
    /** The reverb type this engine renders, its index among the processor's engines. */
    static constexpr ParameterTable::ReverbType reverbType = ParameterTable::plate;

    PlateReverb3();
    ~PlateReverb3() override = default;

    void reset() override;

    // The plate's design: lengths and tap offsets in samples at 46000 Hz, moved up to primes.
    static constexpr TankDesign design {
        46000.0f, 35.0f, EngineTools::PrimeRule::nextUp, TankGlide::tone, { 0.4f, 0.4f, 0.5f, 0.5f }, true
    };
    static constexpr int diffuserLengths[4] = { 156, 223, 332, 448 };
    static constexpr int modAllpassLengths[numStages] = { 783, 643, 582, 374 };
    static constexpr int tankAllpassLengths[2 * numStages] = { 1231, 943, 781, -1, 1451, 1143, 981, 1182 }; // -1: takes modAllpasses[2]'s
    static constexpr int tankDelayLengths[numStages] = { 1559, 1945, 1676, 2445 };
    static constexpr int referenceTapOffsets[2 * numStages] = { 0, 334, 293, 1793, 0, 923, 0, 2267 }; // left set, then right set

    // Output weights per tap (left set, then right set) and the common output scale.
    static constexpr double tapWeights[2 * numStages] = { 1.5, 1.2, 0.8, 1.0, 0.8, 1.2, 1.5, 1.0 };
    static constexpr double outputScale = 0.312;

    // The low band's allpass chirp and the crossover between the bands.
    static constexpr float chirpSections = 100.0f;
    static constexpr float chirpCoefficient = -0.85f;
    static constexpr float crossoverHz = 10000.0f;

    /** Runs the input diffusers and the tank one sample at a time, the
        plain order the run-by-run forms must match bit for bit; for tests. */
    void setPerSampleTank (bool shouldUse) noexcept { perSampleTank.store (shouldUse, std::memory_order_relaxed); }

    /** The longest run the tank takes stage by stage at this rate (0: it runs per sample). */
    int getRunLength() const noexcept { return runLength; }

    /** Whether the runs may go four samples at a time (where the processor has the kernels). */
    bool hasWideRuns() const noexcept { return wideRuns; }

    // Read-outs of the rate setup, for tests.
    const DelayingAllpassFilterS& getDiffuser (int i) const noexcept { return diffusers[i]; }
    const ModDelayingAllpassFilterS& getModAllpass (int i) const noexcept { return modAllpasses[i]; }
    const DelayingAllpassFilterS& getTankAllpass (int i) const noexcept { return tankAllpasses[i]; }
    const DelayLineS& getTankDelay (int i) const noexcept { return tankDelays[i]; }
    const ChirpHighDS& getChirp() const noexcept { return chirp; }
    const ChirpFractionalDelay& getHighDelay() const noexcept { return highDelay; }
    int getTapOffset (int i) const noexcept { return tapOffsets[i]; }
    int getDecimationFactor() const noexcept { return decimationFactor; }

protected:
    void applyTone (float value) override { setTone (EngineTools::reverbTaper (value)); }
    void prepareFixedSettings() override;
    void afterLevelTargets() override;

private:
    friend class TankEngine<PlateReverb3>;

    template <typename Fn>
    void forEachBlock (Fn&& fn)
    {
        fn (inputFilter);
        for (auto& f : diffusers) fn (f);
        for (auto& f : modAllpasses) fn (f);
        for (auto& f : tankAllpasses) fn (f);
        for (auto& f : tankDelays) fn (f);
        for (auto& f : toneFilters) fn (f);
        forEachOscillator (fn);
        fn (chirp);
        fn (highSplit1);
        fn (highSplit2);
        fn (lowSplit1);
        fn (lowSplit2);
        fn (highDelay);
    }

    void setLengths (float b);

    void runShared (float* left, float* right, int n, double d) noexcept;
    template <typename V>
    void runSeparate (float* left, float* right, int n, double d) noexcept;

    // Per-sample steps; V is a double (one channel) or a SamplePair (two).
    template <typename V>
    void runInputChain (int len) noexcept;
    template <typename V>
    void tank (V e, double d, double t, const float (&m)[numStages], V& p) noexcept;

    // The tank over a run of `lanes` independent channels (1 or 2), read by
    // tapSets tap sets (2 only on one lane); see PlateReverb3Runs.cpp.
    template <int lanes, int tapSets>
    void runTank (int len, double d, double (&p)[2]) noexcept;
    template <int lanes>
    void runDiffusers (int len) noexcept;
    template <int lanes>
    void runStages (int len, double d, bool wide) noexcept;
    template <int lanes>
    void runTone (int len) noexcept;
    void addTapRun (int k, int lane, int distance, double weight, int len, double* sums, bool wide) const noexcept;
    bool runsTank() const noexcept { return runLength > 0 && ! perSampleTank.load (std::memory_order_relaxed); }

    OnePoleV2 inputFilter;
    DelayingAllpassFilterS diffusers[4];
    ModDelayingAllpassFilterS modAllpasses[numStages];
    DelayingAllpassFilterS tankAllpasses[2 * numStages]; // stage k uses k and k + 4
    DelayLineS tankDelays[numStages];
    OnePoleV2 toneFilters[numStages];
    ChirpHighDS chirp;
    int decimationFactor = 1;
    int decimationMask = 0;
    CrossHigh10k highSplit1, highSplit2;
    CrossLow10k lowSplit1, lowSplit2;
    ChirpFractionalDelay highDelay;
    int decimationCounter = 0;
    int tapOffsets[2 * numStages] {}; // the left set, then the right set

    // Scratch for the input chain, which runs ahead of the tank by up to one
    // chunk: rows of (left, right), so a chirp firing's pair is adjacent.
    static constexpr int chunkSize = 64;
    alignas (16) double chunkRows[chunkSize][2] {};
    alignas (16) double lowRows[chunkSize][2] {};

    // Scratch for the run-by-run tank, one row per lane. A run is no longer
    // than chunkSize nor than the shortest tank delay, so every delay output
    // of a run was written before it.
    int runLength = 0;
    bool wideRuns = false; // four samples side by side also keep every modulated read out of the run
    alignas (16) double diffusedLanes[2][chunkSize] {};
    alignas (16) double feedLanes[2][chunkSize] {};
    alignas (16) double heardFirst[2][chunkSize] {}; // what stage 0 hears: the last delay, one sample later
    alignas (16) double delayOut[numStages][2][chunkSize] {};
    alignas (16) double stageOut[numStages][2][chunkSize] {};
    alignas (16) double wetLanes[2][chunkSize] {};
    alignas (16) double toneRun[chunkSize] {};
    alignas (16) float modRun[numStages][chunkSize] {};
    alignas (16) int readIndex[numStages][chunkSize] {};
    alignas (16) int readNext[numStages][chunkSize] {};
    alignas (16) double readFrac[numStages][chunkSize] {};
    alignas (16) double readRest[numStages][chunkSize] {};
    std::atomic<bool> perSampleTank { false };

    JUCE_DECLARE_NON_COPYABLE (PlateReverb3)
};
