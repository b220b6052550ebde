#pragma once

#include "dsp/delays/DelayLineS.h"
#include "dsp/delays/DelayingAllpassFilterS.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include "dsp/filters/OnePoleV2.h"
#include "engines/BandTankRuns.h"
#include "engines/TankEngine.h"

/** The room, the default reverb type: a band-limited input, two chains of
    four allpass diffusers, an early-reflection delay read at four points and a
    ring of four modulated tank stages, each darkened by a tone blend that
    follows the Tone parameter per sample. Each output sums four early and
    four tank taps.

    StereoOn on feeds the mid signal into one shared tank (chain A into stages
    1 and 3, chain B into 2 and 4) and reads two tap sets; StereoOn off runs a
    complete network per channel. The mono core equals the left channel of the
    per-channel form. */
class RoomReverb final : public TankEngine<RoomReverb>
{
public:
    /** The reverb type this engine renders, its index among the processor's engines. */
    static constexpr ParameterTable::ReverbType reverbType = ParameterTable::room;

    RoomReverb();
    ~RoomReverb() override = default;

    static constexpr int numTaps = 16;

    // The room's design: lengths and tap offsets in samples at 44100 Hz, moved up
    // to primes. Preparation keeps the StereoOn the stereo core last ran with.
    static constexpr TankDesign design {
        44100.0f, 40.0f, EngineTools::PrimeRule::nextUp, TankGlide::tone, { 0.4f, 0.4f, 0.5f, 0.5f }, false
    };
    static constexpr int diffuserALengths[numStages] = { 156, 223, 332, 548 };
    static constexpr int diffuserBLengths[numStages] = { 186, 253, 302, 498 };
    static constexpr int modAllpassLengths[numStages] = { 1251, 943, 1282, 1174 };
    static constexpr int tankAllpassLengths[numStages] = { 1551, 1343, 1381, 1382 };
    static constexpr int earlyDelayLength = 3000;
    static constexpr int tankDelayLengths[numStages] = { 2859, 3145, 2476, 3568 };
    // 0-3 tank taps of the left (and per-channel) output, 4-7 of the shared tank's
    // right output, 8-11 and 12-15 the matching early-delay taps.
    static constexpr int referenceTapOffsets[numTaps] = { 2420, 1631, 1163, 2330, 2630, 1943, 1200, 2016,
                                                          180, 1194, 2567, 2945, 265, 1265, 2265, 2955 };
    // Weights of the four early and the four tank taps of each output, in tap order,
    // and the output scale, a single-precision constant of the design widened.
    static constexpr double tapWeights[numStages] = { 0.8, 0.7, 0.6, 0.5 };
    static constexpr double outputScale = (double) 0.475f;

    /** Runs the input chain and the tank one sample at a time, the plain
        order the run-by-run forms must match bit for bit; for tests. */
    void setPerSampleTank (bool shouldUse) noexcept { runs.setPerSample (shouldUse); }

    /** The longest run the tank takes stage by stage at this rate (0: it runs per sample). */
    int getRunLength() const noexcept { return runs.getRunLength(); }

    /** Whether the runs may go four samples at a time (where the processor has the kernels). */
    bool hasWideRuns() const noexcept { return runs.hasWideRuns(); }

    // Read-outs for tests and tools.
    const DelayingAllpassFilterS& getDiffuserA (int k) const noexcept { return diffusersA[k]; }
    const DelayingAllpassFilterS& getDiffuserB (int k) const noexcept { return diffusersB[k]; }
    const ModDelayingAllpassFilterS& getModAllpass (int k) const noexcept { return modAllpasses[k]; }
    const DelayingAllpassFilterS& getTankAllpass (int k) const noexcept { return tankAllpasses[k]; }
    const DelayLineS& getEarlyDelay() const noexcept { return earlyDelay; }
    const DelayLineS& getTankDelay (int k) const noexcept { return tankDelays[k]; }
    int getTapOffset (int i) const noexcept { return tapOffsets[i]; }

protected:
    void applyTone (float value) override { setTone (EngineTools::reverbTaper (value)); }
    void prepareFixedSettings() override;

private:
    friend class TankEngine<RoomReverb>;

    // The cores: one tank fed by the mid signal, or a network per lane (V = double
    // for mono, SamplePair for one network per channel).
    void runShared (float* left, float* right, int n, double d) noexcept;
    template <typename V>
    void runSeparate (float* left, float* right, int n, double d) noexcept;

    // The per-sample forms, and the run-by-run ones (RoomReverbRuns.cpp) for
    // len <= the run length.
    void sharedSamples (float* left, float* right, int n, double d) noexcept;
    template <typename V>
    void separateSamples (float* left, float* right, int n, double d, V& loopFeedback) noexcept;
    void sharedRun (float* left, float* right, int len, double d) noexcept;
    template <typename V>
    void separateRun (float* left, float* right, int len, double d, V& loopFeedback) noexcept;
    BandTankRuns::Tank tankBlocks() noexcept
    {
        return { modAllpasses, tankAllpasses, lowCutFilters, toneFilters, tankDelays, true };
    }

    template <typename Visit>
    void forEachBlock (Visit&& visit)
    {
        visit (inputHighpass);
        visit (inputLowpass);
        for (int k = 0; k < numStages; ++k)
        {
            visit (diffusersA[k]);
            visit (diffusersB[k]);
            visit (modAllpasses[k]);
            visit (tankAllpasses[k]);
            visit (tankDelays[k]);
            visit (toneFilters[k]);
            visit (lowCutFilters[k]);
        }
        visit (earlyDelay);
        forEachOscillator (visit);
    }

    void setLengths (float b);

    template <typename V>
    V inputChainA (V u) noexcept;
    template <typename V>
    V tankStage (int k, V v, float mod, double t) noexcept;
    template <typename V>
    void runTank (V& loopFeedback, V feedOdd, V feedEven, double d, double t, const float (&m)[numStages]) noexcept;
    template <typename V>
    V wetSum (int tankSet, int earlySet) const noexcept;

    OnePoleV2 inputHighpass, inputLowpass;
    DelayingAllpassFilterS diffusersA[numStages];
    DelayingAllpassFilterS diffusersB[numStages];
    ModDelayingAllpassFilterS modAllpasses[numStages];
    DelayingAllpassFilterS tankAllpasses[numStages];
    DelayLineS earlyDelay;
    DelayLineS tankDelays[numStages];
    OnePoleV2 toneFilters[numStages];
    OnePoleV2 lowCutFilters[numStages];
    int tapOffsets[numTaps] {};

    // Scratch of a run: the input chain's lanes (in the shared form chain A
    // and chain B) and the output sums of each lane or tap set.
    BandTankRuns runs;
    alignas (32) double chainLanes[2][BandTankRuns::maxRun] {};
    alignas (32) double wetLanes[2][BandTankRuns::maxRun] {};
};
