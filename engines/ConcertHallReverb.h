#pragma once

#include "dsp/delays/DelayLineS.h"
#include "dsp/delays/DelayingAllpassFilterS.h"
#include "dsp/delays/ModDelayingAllpassFilterS.h"
#include "dsp/filters/OnePoleV2.h"
#include "engines/TankEngine.h"

/** The concert hall: a figure-of-eight tank of two halves, each opened by a
    lowpass that Tone tunes from 1 to 7.5 kHz, with no input diffusers. Each
    half's output enters the other through a 7.5 kHz cross blend; the decay gain
    glides per sample, so Reverb changes are smooth. Each output is a signed
    sum of four taps across both halves.

    StereoOn on feeds left into the left half and right into the right half of
    one loop and reads two tap sets; StereoOn off gives each channel a loop of
    its own fed into both halves, read with the left set, as is the mono core. */
class ConcertHallReverb final : public TankEngine<ConcertHallReverb>
{
public:
    /** The reverb type this engine renders, its index among the processor's engines. */
    static constexpr ParameterTable::ReverbType reverbType = ParameterTable::hall;

    ConcertHallReverb();
    ~ConcertHallReverb() override = default;

    void recalculate() override;

    static constexpr int numAllpasses = 10;
    static constexpr int numModAllpasses = 4;
    static constexpr int numDelays = 6;
    static constexpr int numTaps = 8;

    // The hall's design: lengths and tap offsets in samples at 34125 Hz, moved up to
    // primes, blocks numbered as in the design (allpass1 to 5, modAllpass1 and 2,
    // delay1 to 3 in the left half, the rest in the right half). The decay glides.
    static constexpr TankDesign design {
        34125.0f, 37.0f, EngineTools::PrimeRule::nextUp, TankGlide::decay, { 0.3f, 0.3f, 0.3f, 0.3f }, true
    };
    static constexpr int allpassLengths[numAllpasses] = { 239, 392, 1944, 816, 1333, 205, 329, 2032, 688, 1457 };
    static constexpr int modAllpassLengths[numModAllpasses] = { 612, 1264, 368, 1340 };
    // delay6 ends the loop at the last tap's offset, and the second tap reads delay4 at its full length.
    static constexpr int delayLengths[numDelays] = { 1055, 344, 1572, 625, 500, 1572 };
    // Output taps: 0-3 the left set (also the per-channel and mono set), 4-7 the
    // right set, each at an offset (0 reads the oldest sample) on a delay by number.
    static constexpr int referenceTapOffsets[numTaps] = { 468, 625, 312, 8, 40, 0, 192, 1572 };
    static constexpr int tapLines[numTaps] = { 5, 4, 2, 6, 2, 1, 5, 6 };
    // Each set's signed weights in tap order, and the output scale.
    static constexpr double tapWeights[4] = { 0.438, 0.938, -0.438, -0.225 };
    static constexpr double outputScale = 0.575;

    // Blocks by the design's numbers (the output taps read the delays this way).
    const DelayingAllpassFilterS& getAllpass (int number) const noexcept
    {
        return halfOf (number, Half::numAllpasses).allpasses[(number - 1) % Half::numAllpasses];
    }

    const ModDelayingAllpassFilterS& getModAllpass (int number) const noexcept
    {
        return halfOf (number, Half::numModAllpasses).modAllpasses[(number - 1) % Half::numModAllpasses];
    }

    const DelayLineS& getDelay (int number) const noexcept
    {
        return halfOf (number, Half::numDelays).delays[(number - 1) % Half::numDelays];
    }

    /** Runs the loop one sample at a time, the plain order the run-by-run form
        must match bit for bit; for tests. */
    void setPerSampleTank (bool shouldUse) noexcept { perSampleTank.store (shouldUse, std::memory_order_relaxed); }

    /** The longest run the loop takes section by section at this rate (0: it runs per sample). */
    int getRunLength() const noexcept { return runLength; }

    /** Whether the runs may go four samples at a time (where the processor has the kernels). */
    bool hasWideRuns() const noexcept { return wideRuns; }

    // Read-outs for tests and tools.
    int getTapOffset (int i) const noexcept { return tapOffsets[i]; }
    float getToneCutoffLeft() const noexcept { return leftHalf.toneFilter.getCutoff(); }
    float getToneCutoffRight() const noexcept { return rightHalf.toneFilter.getCutoff(); }

protected:
    void applyTone (float value) override { setTone (value); }
    void toneChanged() override { updateToneFilters(); }
    void prepareFixedSettings() override;

private:
    friend class TankEngine<ConcertHallReverb>;

    /** One half of the figure of eight: its input highpass, the lowpass of the
        signal entering from the other half, the tone lowpass, then three
        sections of allpasses and a delay line, the later two modulated. */
    struct Half
    {
        static constexpr int numAllpasses = 5;
        static constexpr int numModAllpasses = 2;
        static constexpr int numDelays = 3;

        template <typename Visit>
        void forEachBlock (Visit&& visit)
        {
            visit (inputFilter);
            visit (crossFilter);
            visit (toneFilter);
            for (auto& allpass : allpasses)
                visit (allpass);
            for (auto& allpass : modAllpasses)
                visit (allpass);
            for (auto& line : delays)
                visit (line);
        }

        OnePoleV2 inputFilter, crossFilter, toneFilter;
        DelayingAllpassFilterS allpasses[numAllpasses];
        ModDelayingAllpassFilterS modAllpasses[numModAllpasses];
        DelayLineS delays[numDelays];
    };

    const Half& halfOf (int number, int perHalf) const noexcept { return number <= perHalf ? leftHalf : rightHalf; }

    template <typename Visit>
    void forEachBlock (Visit&& visit)
    {
        leftHalf.forEachBlock (visit);
        rightHalf.forEachBlock (visit);
        forEachOscillator (visit);
    }

    void setLengths (float b);
    void setHalfLengths (Half& half, int index, float b, int depth);
    void updateToneFilters();

    // The cores (the decay glides per sample, so the block's decay is not used).
    void runShared (float* left, float* right, int n, double) noexcept;
    template <typename V>
    void runSeparate (float* left, float* right, int n, double) noexcept;

    template <typename V>
    V runHalf (Half& half, V input, V entering, double s, float modA, float modB) noexcept;
    template <typename V>
    void runLoop (V inLeft, V inRight, V& loopFeedback, double s, const float (&m)[numModAllpasses]) noexcept;
    // The signed sum of four taps starting at leftSet or rightSet.
    static constexpr int leftSet = 0;
    static constexpr int rightSet = 4;
    template <typename V>
    V tapSet (int first) const noexcept;

    // The loop over a run of `lanes` independent loops (1 or 2), read by
    // tapSets tap sets (2 only on one lane); see ConcertHallReverbRuns.cpp.
    template <int lanes, int tapSets>
    void runLoopStages (int len, double (&loopFeedback)[2]) noexcept;
    void nextDecayRun (int len) noexcept;
    template <int lanes>
    void runFilters (int len, const double (&loopFeedback)[2]) noexcept;
    template <int lanes>
    void runSections (Half& half, int h, int len, bool wide) noexcept;
    void addTapRun (int tap, int lane, int len, double* sums, bool first, bool wide) const noexcept;
    bool runsLoop() const noexcept { return runLength > 0 && ! perSampleTank.load (std::memory_order_relaxed); }

    Half leftHalf, rightHalf; // feedback holds the right half's output times the decay, per loop
    int tapOffsets[numTaps] {};

    // Scratch for the run-by-run loop, by half (0 left, 1 right), section or
    // delay, and lane. A run is no longer than chunkSize nor than the shortest
    // delay, so every delay output of a run was written before it.
    static constexpr int chunkSize = 64;
    int runLength = 0;
    bool wideRuns = false; // four samples side by side also keep every modulated read out of the run
    alignas (32) double halfInput[2][2][chunkSize] {};           // [lane][half]: the input, then it highpassed
    alignas (32) double delayOut[2][Half::numDelays][2][chunkSize] {}; // a delay's outputs where the run wraps its memory
    const double* delayRead[2][Half::numDelays][2] {};                 // where each delay's outputs are read
    alignas (32) double sectionOut[2][Half::numDelays][2][chunkSize] {}; // what each delay takes
    alignas (32) double entering[2][2][chunkSize] {}; // [half][lane]: what enters a half from the other
    alignas (32) double wetLanes[2][chunkSize] {};
    alignas (32) double decayRun[chunkSize] {};
    alignas (32) float modRun[numModAllpasses][chunkSize] {};
    alignas (32) int readIndex[numModAllpasses][chunkSize] {};
    alignas (32) int readNext[numModAllpasses][chunkSize] {};
    alignas (32) double readFrac[numModAllpasses][chunkSize] {};
    alignas (32) double readRest[numModAllpasses][chunkSize] {};
    std::atomic<bool> perSampleTank { false };
};
