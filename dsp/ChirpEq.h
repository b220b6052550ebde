#pragma once

#include "DspBase.h"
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
        if (lowpassMode)
        {
            left = lowpass (left, leftChannel.lowpassState);
            right = lowpass (right, rightChannel.lowpassState);
            return;
        }
        const int n = writeIndex & historyMask;
        const int j = (n - delaySamples + 1) & historyMask;
        left = resonate (leftChannel, left, n, j);
        right = resonate (rightChannel, right, n, j);
        writeIndex = n + 1;
    }

    void processMonoSample (double& sample) noexcept override
    {
        if (lowpassMode)
        {
            sample = lowpass (sample, leftChannel.lowpassState);
            return;
        }
        const int n = writeIndex & historyMask;
        sample = resonate (leftChannel, sample, n, (n - delaySamples + 1) & historyMask);
        writeIndex = n + 1;
    }

    float getRatio() const noexcept { return ratio; }
    int getDelaySamples() const noexcept { return delaySamples; }
    double getAllpassCoefficient() const noexcept { return allpassCoefficient; }
    double getInputGain() const noexcept { return inputGain; }
    double getFeedback1() const noexcept { return feedback1; }
    double getFeedback2() const noexcept { return feedback2; }
    bool isLowpassMode() const noexcept { return lowpassMode; }

private:
    /** A first-order allpass section in the form the histories need: the
        output lags one sample, c v[n-1] + v[n-2]. */
    struct Section
    {
        double step (double input, double c) noexcept
        {
            const double fresh = input - c * value;
            const double out = c * value + previous;
            previous = value;
            value = fresh;
            return out;
        }

        double value = 0.0, previous = 0.0;
    };

    struct Channel
    {
        double inputs[historySize], stage1Out[historySize], outputs[historySize], stage3Out[historySize];
        Section stage1, stage2, stage3, stage4;
        double lowpassState;
    };

    // Each history read at j is K - 1 samples old, and each section adds one
    // more sample: every read-and-section pair is the stretched delay E.
    double resonate (Channel& ch, double in, int n, int j) const noexcept
    {
        const double c = allpassCoefficient;
        ch.stage1Out[n] = ch.stage1.step (ch.inputs[j], c);
        const double inputE2 = ch.stage2.step (ch.stage1Out[j], c);
        ch.stage3Out[n] = ch.stage3.step (ch.outputs[j], c);
        const double outputE2 = ch.stage4.step (ch.stage3Out[j], c);
        ch.inputs[n] = in;
        const double y = inputGain * (in - inputE2) - feedback1 * ch.stage3Out[n] - feedback2 * outputE2;
        ch.outputs[n] = y;
        return y;
    }

    double lowpass (double in, double& state) const noexcept
    {
        state = lowpassB0 * in - lowpassA1 * state;
        return state;
    }

    float chirpFrequency = 0.0f;
    float resonance = 10.0f;
    float bandwidth = 2200.0f;
    Channel leftChannel, rightChannel;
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
