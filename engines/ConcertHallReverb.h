#pragma once

#include "ReverbEngineBase.h"
#include "SamplePair.h"
#include "../dsp/DelayLineS.h"
#include "../dsp/DelayingAllpassFilterS.h"
#include "../dsp/ModDelayingAllpassFilterS.h"
#include "../dsp/OnePoleV2.h"
#include "../dsp/WavetableCosOsc.h"
#include "../dsp/WavetableSineOsc.h"

/** The concert hall: a figure-of-eight tank of two halves, each opened by a
    lowpass that Tone tunes from 1 to 7.5 kHz, with no input diffusers. Each
    half's output enters the other through a 7.5 kHz cross blend; the decay gain
    glides per sample, so Reverb changes are smooth. Each output is a signed
    sum of four taps across both halves.

    StereoOn on feeds left into the left half and right into the right half of
    one loop and reads two tap sets; StereoOn off gives each channel a loop of
    its own fed into both halves, read with the left set, as is the mono core. */
class ConcertHallReverb final : public ReverbEngineBase
{
public:
    ConcertHallReverb();
    ~ConcertHallReverb() override = default;

    void setSampleRate (float fs) override;
    void reset() override;
    void initialise() override;
    void visitMemories (MemoryVisitor& visitor) override;
    void recalculate() override;

    static constexpr int numAllpasses = 10;
    static constexpr int numModAllpasses = 4;
    static constexpr int numDelays = 6;
    static constexpr int numTaps = 8;

    // The hall's design: lengths and tap offsets in samples at 34125 Hz, blocks
    // numbered as in the design (allpass1 to 5, modAllpass1 and 2, delay1 to 3 in
    // the left half, the rest in the right half).
    static constexpr float referenceRate = 34125.0f;
    static constexpr float modulationDepthAtReference = 37.0f;
    static constexpr int allpassLengths[numAllpasses] = { 239, 392, 1944, 816, 1333, 205, 329, 2032, 688, 1457 };
    static constexpr int modAllpassLengths[numModAllpasses] = { 612, 1264, 368, 1340 };
    // delay6 ends the loop at the last tap's offset, and the second tap reads delay4 at its full length.
    static constexpr int delayLengths[numDelays] = { 1055, 344, 1572, 625, 500, 1572 };
    // Output taps: 0-3 the left set (also the per-channel and mono set), 4-7 the
    // right set, each at an offset (0 reads the oldest sample) on a delay by number.
    static constexpr int tapReferenceOffsets[numTaps] = { 468, 625, 312, 8, 40, 0, 192, 1572 };
    static constexpr int tapLines[numTaps] = { 5, 4, 2, 6, 2, 1, 5, 6 };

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

    // Read-outs for tests and tools.
    int getTapOffset (int i) const noexcept { return tapOffsets[i]; }
    float getToneCutoffLeft() const noexcept { return leftHalf.toneFilter.getCutoff(); }
    float getToneCutoffRight() const noexcept { return rightHalf.toneFilter.getCutoff(); }
    float getSmoothedDecay() const noexcept { return smoothedDecay; }

protected:
    void runCoreStereo (float* left, float* right, int n) noexcept override;
    void runCoreMono (float* samples, int n) noexcept override;

    void applyTone (float value) override { setTone (value); }
    void toneChanged() override { updateToneFilters(); }
    void prepareFixedSettings() override;
    void prepareDerivedValues() override;

private:
    /** One half of the figure of eight: its input highpass, the lowpass of the
        signal entering from the other half, the tone lowpass, then three
        sections of allpasses and a delay line, the later two modulated. */
    struct Half
    {
        static constexpr int numAllpasses = 5;
        static constexpr int numModAllpasses = 2;
        static constexpr int numDelays = 3;

        template <typename Visit>
        void forEachBlock (Visit&& visit);

        OnePoleV2 inputFilter, crossFilter, toneFilter;
        DelayingAllpassFilterS allpasses[numAllpasses];
        ModDelayingAllpassFilterS modAllpasses[numModAllpasses];
        DelayLineS delays[numDelays];
    };

    const Half& halfOf (int number, int perHalf) const noexcept { return number <= perHalf ? leftHalf : rightHalf; }

    template <typename Visit>
    void forEachBlock (Visit&& visit);
    void setHalfLengths (Half& half, int index, float b, int depth);
    void updateToneFilters();

    // Per-sample steps shared by all cores: the glided decay and the four modulators.
    double nextDecay() noexcept;
    void nextModulation (float (&m)[numModAllpasses]) noexcept;

    template <typename V>
    V runHalf (Half& half, V input, V entering, double s, float modA, float modB) noexcept;
    template <typename V>
    void runLoop (V inLeft, V inRight, V& loopFeedback, double s, const float (&m)[numModAllpasses]) noexcept;
    // The signed sum of four taps starting at leftSet or rightSet.
    static constexpr int leftSet = 0;
    static constexpr int rightSet = 4;
    template <typename V>
    V tapSet (int first) const noexcept;

    Half leftHalf, rightHalf;
    WavetableCosOsc lfo1;
    WavetableSineOsc lfo2;
    WavetableCosOsc lfo3;
    WavetableSineOsc lfo4;
    float smoothingCoefficient = 0.0f;
    float smoothedDecay = 0.0f;
    bool lastStereoOn = false;
    SamplePair feedback; // the right half's output times the decay, per loop
    int tapOffsets[numTaps] {};
};
