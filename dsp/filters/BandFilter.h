#pragma once

#include "dsp/base/CompilerHints.h"
#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include "dsp/filters/BandFilterDesign.h"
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

    //==============================================================================
    // A run of samples kept by the caller in rows `stride` doubles apart, each
    // row holding both channels (T = DoublePair::Pair) or the left one (T =
    // double). The caller's input and output rows have N rows in front of
    // their first sample for the history: writeHistory fills them, stepRows
    // then computes each output from the rows alone (no bookkeeping per
    // sample, so a loop can interleave several filters cheaply), and
    // readHistory takes the newest N rows back before the filter is used any
    // other way. The samples are exactly those of processStereoSample
    // (processMonoSample for double).

    /** The N newest inputs and outputs into the rows before in[0] and out[0]. */
    template <typename T, int stride, int outStride = stride>
    void writeHistory (double* in, double* out) noexcept
    {
        constexpr bool pair = sizeof (T) == sizeof (DoublePair::Pair);
        if (pair && position[0] != position[1])
            alignRight();
        const int p = position[0];
        for (int k = 0; k < N; ++k)
        {
            DoublePair::store (in - (k + 1) * stride, DoublePair::load<T> (inputs.rows[p + k]));
            DoublePair::store (out - (k + 1) * outStride, DoublePair::load<T> (outputs.rows[p + k]));
        }
    }

    /** The output of the row at in and out from the N rows before them; the
        rows are 16-byte aligned. */
    template <typename T, int stride, int outStride = stride>
    forcedinline T stepRows (const double* in, const double* out) const noexcept
    {
        using DoublePair::loadAligned;
        return compute<T> (loadAligned<T> (in), [in] (int k) { return loadAligned<T> (in - (k + 1) * stride); },
                           [out] (int k) { return loadAligned<T> (out - (k + 1) * outStride); });
    }

    /** Takes the N rows before in[0] and out[0] as the newest history. */
    template <typename T, int stride, int outStride = stride>
    void readHistory (const double* in, const double* out) noexcept
    {
        constexpr bool pair = sizeof (T) == sizeof (DoublePair::Pair);
        position[0] = 0;
        if (pair)
            position[1] = 0;
        for (int k = 0; k < N; ++k)
        {
            const T x = DoublePair::load<T> (in - (k + 1) * stride);
            const T y = DoublePair::load<T> (out - (k + 1) * outStride);
            if constexpr (pair)
            {
                inputs.push (k, x);
                outputs.push (k, y);
            }
            else
            {
                inputs.push (k, x, 0);
                outputs.push (k, y, 0);
            }
        }
    }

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
        using DoublePair::loadAligned;
        const int p = position[0];
        const double (*in)[2] = inputs.rows + p;
        const double (*out)[2] = outputs.rows + p;
        const T y = compute<T> (x, [in] (int k) { return loadAligned<T> (in[k]); }, [out] (int k) { return loadAligned<T> (out[k]); });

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

    /** One output from input x and the past inputs and outputs, in(k) and
        out(k) being the (k + 1)-th newest. */
    template <typename T, typename PastInput, typename PastOutput>
    forcedinline T compute (T x, PastInput in, PastOutput out) const noexcept
    {
        using DoublePair::loadAligned;
        const double (*b)[2] = paired;
        const double (*f)[2] = paired + N / 2 + 1;

        // Pairs of inputs share a numerator value; the sum runs in this fixed order.
        T s = loadAligned<T> (b[0]) * (x + in (N - 1));
        for (int k = 1; k < N / 2; ++k)
            s += loadAligned<T> (b[k]) * (in (k - 1) + in (N - 1 - k));
        s += loadAligned<T> (b[N / 2]) * in (N / 2 - 1);
        for (int k = 0; k < N; ++k)
            s += loadAligned<T> (f[k]) * out (k);

        // Adding and removing 1e-20 flushes anything below about 1e-36 to exactly 0,
        // so a decaying tail never runs into subnormal numbers.
        const T guard = loadAligned<T> (denormalGuard);
        return (s + guard) - guard;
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
