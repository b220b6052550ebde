#pragma once

#include "BandFilterDesign.h"
#include "DspBase.h"
#include <cstddef>

/** Direct-form recursive filter of even order N with a symmetric numerator and
    two channels, whose coefficients are chosen from a fixed table by sample-rate
    band. At a rate that is not a band's nominal rate the set stays the nominal
    one, so the corner moves in proportion to the rate. The mono form runs on
    the left channel's state. */
template <int N, const BandFilterTable<N>& sets>
class BandFilter : public ModuleBase
{
public:
    BandFilter() noexcept = default;

    /** Takes the set of fs's band; the filter state is kept. */
    void setSampleRate (float fs) override
    {
        sampleRate = fs;
        coefficients = sets[(std::size_t) SampleRateBands::bandForRate (fs)];
    }

    void reset() override { clearState(); }

    /** Clears the state only: the coefficients of the current band stay. */
    void resetAndInit() override { clearState(); }

    void processStereoSample (double& left, double& right) noexcept override
    {
        left = step (leftState, left);
        right = step (rightState, right);
    }

    void processMonoSample (double& sample) noexcept override { sample = step (leftState, sample); }

    const BandFilterCoefficients<N>& getCoefficients() const noexcept { return coefficients; }

private:
    struct ChannelState
    {
        double lastInput = 0.0;
        double inputs[N] {}; // newest first
        double guardedOutput = 0.0;
        double outputs[N] {}; // newest first
    };

    inline double step (ChannelState& c, double x) noexcept
    {
        const double* b = coefficients.numerator;
        const double* f = coefficients.feedback;

        // Pairs of inputs share a numerator value; the sum runs in this fixed order.
        double s = b[0] * (x + c.inputs[N - 1]);
        for (int k = 1; k < N / 2; ++k)
            s += b[k] * (c.inputs[k - 1] + c.inputs[N - 1 - k]);
        s += b[N / 2] * c.inputs[N / 2 - 1];
        for (int k = 0; k < N; ++k)
            s += f[k] * c.outputs[k];

        // Adding and removing 1e-20 flushes anything below about 1e-36 to exactly 0,
        // so a decaying tail never runs into subnormal numbers.
        c.guardedOutput = s + denormalGuard;
        const double y = c.guardedOutput - denormalGuard;

        for (int k = N - 1; k > 0; --k)
        {
            c.inputs[k] = c.inputs[k - 1];
            c.outputs[k] = c.outputs[k - 1];
        }
        c.inputs[0] = x;
        c.outputs[0] = y;
        c.lastInput = x;
        return y;
    }

    void clearState() noexcept
    {
        leftState = {};
        rightState = {};
    }

    static constexpr double denormalGuard = 1e-20;

    ChannelState leftState, rightState;
    BandFilterCoefficients<N> coefficients = sets[2]; // 44100 Hz until the first setSampleRate
};
