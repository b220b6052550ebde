#pragma once

#include "DspBase.h"
#include <cstring>
#include <juce_core/juce_core.h>
#include <type_traits>

/** A cascade of identical first-order allpass sections,
    ((a + z^-1) / (1 + a z^-1))^N: each section delays frequency w by
    (1 - a^2) / (1 + 2a cos w + a^2) samples, so a click comes out as a chirp
    (a > 0 delays the highs most, a < 0 the lows).

    Every section boundary keeps two values, one per parity of the sample
    count: the other parity's value is the boundary's previous sample, read in
    place, so nothing is shifted between samples. The memory is part of the
    object.

    This is the hottest loop of the spring engine, and each sample is one long
    dependency chain through the sections. The stereo step carries both
    channels as the two lanes of one vector; the pair steps run two cascades
    in the same pass, so the processor works on two chains at once. Every lane
    rounds exactly as the plain scalar recursion would. */
template <int MaxStages>
class ChirpCascade : public ModuleBase
{
public:
    static constexpr int maxStages = MaxStages;

    void setCoefficient (float a) noexcept { coefficient = a; }

    /** Truncates n; at least one section (the recursion needs one), at most MaxStages. */
    void setNumStages (float n) noexcept
    {
        numStages = n >= (float) MaxStages ? MaxStages : (n >= 1.0f ? (int) n : 1);
    }

    int getNumStages() const noexcept { return numStages; }
    double getCoefficient() const noexcept { return coefficient; }

    void initialise() override
    {
        numStages = 100;
        coefficient = 0.6;
    }

    void reset() override
    {
        parity = 0;
        std::memset (stages, 0, sizeof (stages));
    }

    void processStereoSample (double& left, double& right) noexcept override
    {
        const Pair out = step (Pair { left, right });
        left = out[0];
        right = out[1];
    }

    void processMonoSample (double& sample) noexcept override { sample = step (sample); }

    /** The stereo steps of two cascades in one pass, with exactly the results
        of calling each one's processStereoSample. */
    static void processStereoPair (ChirpCascade& first, double& firstLeft, double& firstRight,
                                   ChirpCascade& second, double& secondLeft, double& secondRight) noexcept
    {
        Pair x { firstLeft, firstRight }, y { secondLeft, secondRight };
        stepPair (first, x, second, y);
        firstLeft = x[0];
        firstRight = x[1];
        secondLeft = y[0];
        secondRight = y[1];
    }

    /** The mono steps of two cascades in one pass, with exactly the results
        of calling each one's processMonoSample. */
    static void processMonoPair (ChirpCascade& first, double& firstSample,
                                 ChirpCascade& second, double& secondSample) noexcept
    {
        stepPair (first, firstSample, second, secondSample);
    }

protected:
    ChirpCascade()
    {
        ChirpCascade::reset();
        ChirpCascade::initialise();
    }

private:
    // Left and right as the two lanes of one value; each lane is plain IEEE double arithmetic.
    using Pair = double __attribute__ ((vector_size (16)));

    static constexpr int boundaryStride = 4; // doubles from one boundary to the next

    // T is Pair (both channels) or double (the left channel alone).
    template <typename T>
    static T load (const double* p) noexcept
    {
        T v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    template <typename T>
    static void store (double* p, T v) noexcept { std::memcpy (p, &v, sizeof (v)); }

    /** One cascade's step in flight: the rows of this and of the previous
        sample, the section just computed (fresh), and the previous sample's
        value of the boundary before the next section (before). */
    template <typename T>
    struct Chain
    {
        inline void section (int k) noexcept
        {
            const T old = load<T> (previous + k * boundaryStride);
            fresh = a * (fresh - old) + before;
            store (current + k * boundaryStride, fresh);
            before = old;
        }

        double* current;
        const double* previous;
        T a, fresh, before;
    };

    template <typename T>
    inline Chain<T> start (T x) noexcept
    {
        const int p = parity & 1;
        Chain<T> chain;
        chain.current = stages[0][p];
        chain.previous = stages[0][1 - p];
        if constexpr (std::is_same_v<T, Pair>)
            chain.a = Pair { coefficient, coefficient };
        else
            chain.a = coefficient;
        chain.before = load<T> (chain.previous);
        chain.fresh = x - chain.a * chain.before;
        store (chain.current, chain.fresh);
        return chain;
    }

    template <typename T>
    inline T finish (const Chain<T>& chain, int n) noexcept
    {
        const T out = chain.a * chain.fresh + chain.before;
        store (chain.current + n * boundaryStride, out);
        parity = (parity & 1) + 1;
        return out;
    }

    template <typename T>
    inline T step (T x) noexcept
    {
        const int n = numStages;
        Chain<T> chain = start (x);
        for (int k = 1; k < n; ++k)
            chain.section (k);
        return finish (chain, n);
    }

    // Cascades of different lengths fall back to one after the other.
    template <typename T>
    static void stepPair (ChirpCascade& first, T& x, ChirpCascade& second, T& y) noexcept
    {
        const int n = first.numStages;
        if (second.numStages != n)
        {
            x = first.step (x);
            y = second.step (y);
            return;
        }

        Chain<T> cx = first.start (x);
        Chain<T> cy = second.start (y);
        for (int k = 1; k < n; ++k)
        {
            cx.section (k);
            cy.section (k);
        }
        x = first.finish (cx, n);
        y = second.finish (cy, n);
    }

    int numStages = 100;
    double coefficient = 0.6;
    alignas (16) double stages[MaxStages + 1][2][2]; // [boundary][parity][channel]
    int parity = 0;

    JUCE_DECLARE_NON_COPYABLE (ChirpCascade)
};
