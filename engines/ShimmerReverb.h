#pragma once

#include "dsp/delays/DelayLineS.h"
#include "dsp/delays/DelayingAllpassFilterS.h"
#include "dsp/delays/DopplerPitchShifter.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include "dsp/filters/OnePoleV2.h"
#include "engines/BandTankRuns.h"
#include "engines/TankEngine.h"

/** The shimmer: the input plus an octave-up copy of itself (a pitch shifter
    with feedback, so repeats climb further) is diffused and fed into every
    stage of a four-stage ring; each stage passes a tone-controlled band
    between 70 Hz and 4 kHz. Four weighted taps per channel make the output.

    StereoOn on sums both inputs into one tank read by two tap sets; StereoOn
    off runs a separate network per channel with the first tap set; mono is
    one network with the first tap set. Unlike the other engines it does not
    reset when prepared: the processor's resetAndInit does that first. */
class ShimmerReverb final : public TankEngine<ShimmerReverb>
{
public:
    /** The reverb type this engine renders, its index among the processor's engines. */
    static constexpr ParameterTable::ReverbType reverbType = ParameterTable::shimmer;

    ShimmerReverb();
    ~ShimmerReverb() override = default;

    // The shimmer's design: lengths and tap offsets in samples at 23000 Hz, moved
    // down to the largest prime not above them.
    static constexpr TankDesign design {
        23000.0f, 50.0f, EngineTools::PrimeRule::nextDown, TankGlide::tone, { 0.4f, 0.4f, 0.5f, 0.5f }, true
    };
    static constexpr int diffuserLengths[4] = { 156, 223, 332, 448 };
    static constexpr int modAllpassLengths[numStages] = { 1251, 1443, 1582, 1274 };
    static constexpr int tankAllpassLengths[numStages] = { 1751, 1343, 1981, 1382 };
    static constexpr int tankDelayLengths[numStages] = { 3559, 2945, 3976, 4445 };
    static constexpr int referenceTapOffsets[2 * numStages] = { 0, 1876, 2093, 2793, 0, 923, 1234, 2267 }; // left set, then right set

    // Output weights per tap (the same for both sets) and the output scale, the single-precision 0.27 widened.
    static constexpr double tapWeights[numStages] = { 0.8, 1.5, 1.1, 1.0 };
    static constexpr double outputScale = (double) 0.27f;

    // The octave-up shifter: 12 semitones, no fine offset, 75 ms delay, a quarter fed back.
    static constexpr float shiftSemitones = 12.0f;
    static constexpr float shiftFineTune = 0.5f;
    static constexpr float shiftDelaySeconds = 0.075f;
    static constexpr float shiftFeedback = 0.25f;

    /** Runs the diffusers and the tank one sample at a time, the plain order
        the run-by-run forms must match bit for bit; for tests. */
    void setPerSampleTank (bool shouldUse) noexcept { runs.setPerSample (shouldUse); }

    /** The longest run the tank takes stage by stage at this rate (0: it runs per sample). */
    int getRunLength() const noexcept { return runs.getRunLength(); }

    /** Whether the runs may go four samples at a time (where the processor has the kernels). */
    bool hasWideRuns() const noexcept { return runs.hasWideRuns(); }

    // Read-outs of the rate setup, for tests.
    const DelayingAllpassFilterS& getDiffuser (int i) const noexcept { return diffusers[i]; }
    const ModDelayingAllpassFilterS& getModAllpass (int i) const noexcept { return modAllpasses[i]; }
    const DelayingAllpassFilterS& getTankAllpass (int i) const noexcept { return tankAllpasses[i]; }
    const DelayLineS& getTankDelay (int i) const noexcept { return tankDelays[i]; }
    const DopplerPitchShifter& getPitchShifter() const noexcept { return pitchShifter; }
    int getTapOffset (int i) const noexcept { return tapOffsets[i]; }

protected:
    void applyTone (float value) override { setTone (value); }
    bool resetsOnPrepare() const override { return false; }
    void prepareFixedSettings() override;

private:
    friend class TankEngine<ShimmerReverb>;

    template <typename Fn>
    void forEachBlock (Fn&& fn)
    {
        for (auto& f : diffusers) fn (f);
        for (auto& f : modAllpasses) fn (f);
        for (auto& f : tankAllpasses) fn (f);
        for (auto& f : tankDelays) fn (f);
        for (auto& f : lowCutFilters) fn (f);
        for (auto& f : toneFilters) fn (f);
        fn (pitchShifter);
        forEachOscillator (fn);
    }

    void setLengths (float b);

    void runShared (float* left, float* right, int n, double d) noexcept;
    template <typename V>
    void runSeparate (float* left, float* right, int n, double d) noexcept;

    // The per-sample forms, and the run-by-run ones (ShimmerReverbRuns.cpp)
    // for len <= the run length.
    void sharedSamples (float* left, float* right, int n, double d) noexcept;
    template <typename V>
    void separateSamples (float* left, float* right, int n, double d, V& p) noexcept;
    void sharedRun (float* left, float* right, int len, double d) noexcept;
    template <typename V>
    void separateRun (float* left, float* right, int len, double d, V& p) noexcept;
    template <int lanes>
    void tankRun (int len, double d, double (&p)[2]) noexcept;
    BandTankRuns::Tank tankBlocks() noexcept
    {
        return { modAllpasses, tankAllpasses, lowCutFilters, toneFilters, tankDelays, false };
    }

    // Per-sample steps; V is a double (one channel) or a SamplePair (two).
    template <typename V>
    V input (V x) noexcept;
    template <typename V>
    void tank (V f, double d, double t, const float (&m)[numStages], V& p) noexcept;

    DelayingAllpassFilterS diffusers[4];
    ModDelayingAllpassFilterS modAllpasses[numStages];
    DelayingAllpassFilterS tankAllpasses[numStages];
    DelayLineS tankDelays[numStages];
    OnePoleV2 lowCutFilters[numStages];
    OnePoleV2 toneFilters[numStages];
    DopplerPitchShifter pitchShifter;
    int tapOffsets[2 * numStages] {}; // the left set, then the right set

    // Scratch of a run: each lane's stage feed, and the output sums of each
    // lane or tap set.
    BandTankRuns runs;
    alignas (32) double feedLanes[2][BandTankRuns::maxRun] {};
    alignas (32) double wetLanes[2][BandTankRuns::maxRun] {};

    JUCE_DECLARE_NON_COPYABLE (ShimmerReverb)
};
