#pragma once

#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include <juce_core/juce_core.h>

/** The comb of resonances of a spring: a two-pole resonator
    H = g0 (1 - E^2) / (1 + a1 E + a2 E^2) whose unit delay is replaced by a
    stretched delay E of ratio = fs / (2 f_chirp) samples (an integer delay K
    plus a first-order allpass for the fraction), so the resonance at f_res
    repeats at k 2 f_chirp +- f_res. Below 34050 Hz, where the stretched delay
    gets too short, it is a one-pole lowpass at the bandwidth instead.

    The histories and section values live in the object; the stated delays
    need K from 2 to 63 (K = 1 would need this sample's output before it is
    computed). Outputs silence until recalculate() has run. */
class ChirpEq final : public ModuleBase
{
public:
    static constexpr int historySize = 64;
    static constexpr int historyMask = historySize - 1;

    ChirpEq();

    void setSampleRate (float fs) override;

    /** Uses the rate set at the time of the call: set the rate first. */
    void setChirpFrequency (float hz) noexcept;
    void setResonance (float hz) noexcept { resonance = hz; }
    void setBandwidth (float hz) noexcept { bandwidth = hz; }

    void recalculate() override;
    void reset() override;
    void resetAndInit() override { reset(); }

    void processStereoSample (double& left, double& right) noexcept override
    {
        const DoublePair::Pair out = processPair (DoublePair::Pair (left, right));
        left = out[0];
        right = out[1];
    }

    /** processStereoSample with both channels in one value. */
    DoublePair::Pair processPair (DoublePair::Pair x) noexcept { return step (x); }

    void processMonoSample (double& sample) noexcept override { sample = step (sample); }

    float getRatio() const noexcept { return ratio; }
    int getDelaySamples() const noexcept { return delaySamples; }
    double getAllpassCoefficient() const noexcept { return allpassCoefficient; }
    double getInputGain() const noexcept { return inputGain; }
    double getFeedback1() const noexcept { return feedback1; }
    double getFeedback2() const noexcept { return feedback2; }
    bool isLowpassMode() const noexcept { return lowpassMode; }

private:
    // Every value is kept for both channels side by side ([..][channel]), so
    // a stereo step runs both in one pair; mono uses the first channel only.
    // T is DoublePair::Pair (both channels) or double (the first).
    using Lanes = double[2];

    /** A first-order allpass section in the form the histories need: the
        output lags one sample, c v[n-1] + v[n-2]. */
    struct Section
    {
        template <typename T>
        T step (T input, T c) noexcept
        {
            using DoublePair::loadAligned;
            const T now = loadAligned<T> (value);
            const T fresh = input - c * now;
            const T out = c * now + loadAligned<T> (previous);
            DoublePair::store (previous, now);
            DoublePair::store (value, fresh);
            return out;
        }

        alignas (16) Lanes value {}, previous {};
    };

    template <typename T>
    T step (T in) noexcept
    {
        using DoublePair::broadcast;
        if (lowpassMode)
        {
            const T lowpass = broadcast<T> (lowpassB0) * in - broadcast<T> (lowpassA1) * DoublePair::loadAligned<T> (state.lowpassState);
            DoublePair::store (state.lowpassState, lowpass);
            return lowpass;
        }
        const int n = writeIndex & historyMask;
        const T y = resonate (in, n, (n - delaySamples + 1) & historyMask);
        writeIndex = n + 1;
        return y;
    }

    // Each history read at j is K - 1 samples old, and each section adds one
    // more sample: every read-and-section pair is the stretched delay E.
    template <typename T>
    T resonate (T in, int n, int j) noexcept
    {
        using DoublePair::broadcast;
        using DoublePair::loadAligned;
        using DoublePair::store;
        const T c = broadcast<T> (allpassCoefficient);
        State& h = state;
        store (h.stage1Out[n], h.stage1.step (loadAligned<T> (h.inputs[j]), c));
        const T inputE2 = h.stage2.step (loadAligned<T> (h.stage1Out[j]), c);
        const T stage3Now = h.stage3.step (loadAligned<T> (h.outputs[j]), c);
        store (h.stage3Out[n], stage3Now);
        const T outputE2 = h.stage4.step (loadAligned<T> (h.stage3Out[j]), c);
        store (h.inputs[n], in);
        const T y = broadcast<T> (inputGain) * (in - inputE2) - broadcast<T> (feedback1) * stage3Now - broadcast<T> (feedback2) * outputE2;
        store (h.outputs[n], y);
        return y;
    }

    struct State
    {
        alignas (16) Lanes inputs[historySize], stage1Out[historySize], outputs[historySize], stage3Out[historySize];
        Section stage1, stage2, stage3, stage4;
        alignas (16) Lanes lowpassState;
    };

    float chirpFrequency = 0.0f;
    float resonance = 10.0f;
    float bandwidth = 2200.0f;
    State state;
    int writeIndex = 0;
    double inputGain = 0.0;
    double allpassCoefficient = 0.0;
    double feedback1 = 0.0;
    double feedback2 = 0.0;
    float ratio = 5.0f;
    int delaySamples = 0;
    bool lowpassMode = false;
    double lowpassB0 = 0.0;
    double lowpassA1 = 0.0;

    JUCE_DECLARE_NON_COPYABLE (ChirpEq)
};
