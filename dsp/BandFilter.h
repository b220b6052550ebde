#pragma once

#include "BandFilterDesign.h"
#include "CompilerHints.h"
#include "DoublePair.h"
#include "DspBase.h"
#include <cstddef>
#include <juce_core/juce_core.h>

/** Direct-form recursive filter of even order N with a symmetric numerator and
    two channels, whose coefficients are chosen from a fixed table by sample-rate
    band. At a rate that is not a band's nominal rate the set stays the nominal
    one, so the corner moves in proportion to the rate. The mono form runs on
    the left channel's state.

    The stereo step carries both channels as the two lanes of one vector, and
    the history is a run of rows that a step extends instead of shifting. Every
    lane rounds exactly as the plain scalar recursion. */
template <int N, const BandFilterTable<N>& sets>
class BandFilter : public ModuleBase
{
public:
    BandFilter() noexcept { takeCoefficients (sets[2]); } // 44100 Hz until the first setSampleRate

    /** Takes the set of fs's band; the filter state is kept. */
    void setSampleRate (float fs) override
    {
        sampleRate = fs;
        takeCoefficients (sets[(std::size_t) SampleRateBands::bandForRate (fs)]);
    }

    void reset() override { clearState(); }

    /** Clears the state only: the coefficients of the current band stay. */
    void resetAndInit() override { clearState(); }

    forcedinline void processStereoSample (double& left, double& right) noexcept override
    {
        if (position[0] != position[1])
            alignRight();
        const DoublePair::Pair y = step (DoublePair::Pair { left, right });
        left = y[0];
        right = y[1];
    }

    forcedinline void processMonoSample (double& sample) noexcept override { sample = step (sample); }

    const BandFilterCoefficients<N>& getCoefficients() const noexcept { return coefficients; }

private:
    /** Past inputs and outputs, newest first from the channel's position: each
        value is stored twice, N rows apart, so the N newest are always one run
        of rows and a step writes one row instead of moving the history. */
    struct History
    {
        alignas (16) double rows[2 * N][2]; // [row][channel]

        void push (int p, double v, int channel) noexcept { rows[p][channel] = rows[p + N][channel] = v; }

        template <typename T>
        void push (int p, T v) noexcept
        {
            DoublePair::store (rows[p], v);
            DoublePair::store (rows[p + N], v);
        }
    };

    // T is DoublePair::Pair (both channels, which are then at the same position)
    // or double (the left channel alone).
    template <typename T>
    forcedinline T step (T x) noexcept
    {
        using DoublePair::load;
        const int p = position[0];
        const double (*in)[2] = inputs.rows + p;
        const double (*out)[2] = outputs.rows + p;
        const double (*b)[2] = paired;
        const double (*f)[2] = paired + N / 2 + 1;

        // Pairs of inputs share a numerator value; the sum runs in this fixed order.
        T s = load<T> (b[0]) * (x + load<T> (in[N - 1]));
        for (int k = 1; k < N / 2; ++k)
            s += load<T> (b[k]) * (load<T> (in[k - 1]) + load<T> (in[N - 1 - k]));
        s += load<T> (b[N / 2]) * load<T> (in[N / 2 - 1]);
        for (int k = 0; k < N; ++k)
            s += load<T> (f[k]) * load<T> (out[k]);

        // Adding and removing 1e-20 flushes anything below about 1e-36 to exactly 0,
        // so a decaying tail never runs into subnormal numbers.
        const T guard = load<T> (denormalGuard);
        const T y = (s + guard) - guard;

        const int next = p == 0 ? N - 1 : p - 1;
        position[0] = next;
        if constexpr (sizeof (T) == sizeof (DoublePair::Pair))
        {
            position[1] = next;
            inputs.push (next, x);
            outputs.push (next, y);
        }
        else
        {
            inputs.push (next, x, 0);
            outputs.push (next, y, 0);
        }
        return y;
    }

    /** After mono steps the left history has moved on without the right one:
        rewrites the right one's rows at the left one's position. */
    SOLMIRA_COLD_PATH void alignRight() noexcept
    {
        for (History* h : { &inputs, &outputs })
        {
            double newestFirst[N];
            for (int k = 0; k < N; ++k)
                newestFirst[k] = h->rows[position[1] + k][1];
            for (int k = 0; k < N; ++k)
                h->push ((position[0] + k) % N, newestFirst[k], 1);
        }
        position[1] = position[0];
    }

    void takeCoefficients (const BandFilterCoefficients<N>& c) noexcept
    {
        coefficients = c;
        for (int k = 0; k <= N / 2; ++k)
            paired[k][0] = paired[k][1] = c.numerator[k];
        for (int k = 0; k < N; ++k)
            paired[N / 2 + 1 + k][0] = paired[N / 2 + 1 + k][1] = c.feedback[k];
    }

    void clearState() noexcept
    {
        inputs = {};
        outputs = {};
        position[0] = position[1] = 0;
    }

    alignas (16) static constexpr double denormalGuard[2] = { 1e-20, 1e-20 }; // in both lanes

    History inputs {}, outputs {};
    int position[2] {}; // each channel's newest row
    alignas (16) double paired[N / 2 + 1 + N][2];  // numerator then feedback, each value in both lanes
    BandFilterCoefficients<N> coefficients;
};
