#pragma once

#include "TankEngine.h"
#include "../dsp/DelayLineS.h"
#include "../dsp/DelayingAllpassFilterS.h"
#include "../dsp/DopplerPitchShifter.h"
#include "../dsp/ModDelayingAllpassFilterS.h"
#include "../dsp/OnePoleV2.h"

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
    ShimmerReverb();
    ~ShimmerReverb() override = default;

    void setSampleRate (float fs) override;
    void reset() override { resetNetwork(); }
    void initialise() override { initialiseBlocks(); }
    void visitMemories (MemoryVisitor& visitor) override { visitBlockMemories (visitor); }
    void recalculate() override { recalculateBlocks(); }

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

    void runShared (float* left, float* right, int n, double d) noexcept;
    template <typename V>
    void runSeparate (float* left, float* right, int n, double d) noexcept;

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

    JUCE_DECLARE_NON_COPYABLE (ShimmerReverb)
};
