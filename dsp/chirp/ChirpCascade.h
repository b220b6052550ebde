#pragma once

#include "dsp/base/BlockMemory.h"
#include "dsp/base/CompilerHints.h"
#include "dsp/base/CpuFeatures.h"
#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include "dsp/chirp/ChirpCascadeAvx.h"
#include <cstring>
#include <juce_core/juce_core.h>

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
    in the same pass, and the block steps run several samples at once, each a
    section behind the one before, so the processor works on several chains
    at once. Every lane rounds exactly as the plain scalar recursion would.
    Where the processor runs AVX, the block steps go through a kernel with
    twice the lanes (ChirpCascadeAvx); the code here is the reference it
    matches and the path everywhere else. */
template <int MaxStages>
class ChirpCascade : public ModuleBase
{
public:
    static constexpr int maxStages = MaxStages;

    ChirpCascade()
    {
        ChirpCascade::reset();
        ChirpCascade::initialise();
    }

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
        BlockMemory::clearUnlessClean (stages, sizeof (stages), memoryKnownClean);
    }

    void visitMemories (MemoryVisitor& visitor) override { visitor.visit (stages, sizeof (stages), memoryKnownClean); }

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

    /** count consecutive stereo steps, in place: each step's left and right
        sample are adjacent, and a step's pair lies `stride` doubles after the
        previous one's. The same results as count calls of processStereoSample,
        but several steps are in flight at once (see Wave). */
    void processStereoBlock (double* lr, int count, int stride) noexcept { runBlock<Pair> (*this, lr, count, stride); }

    /** count consecutive mono steps, in place, `stride` doubles apart. */
    void processMonoBlock (double* samples, int count, int stride) noexcept { runBlock<double> (*this, samples, count, stride); }

    /** processStereoBlock of two cascades in one pass. */
    static void processStereoPairBlock (ChirpCascade& first, double* firstLR, ChirpCascade& second,
                                        double* secondLR, int count, int stride) noexcept
    {
        runPairBlock<Pair> (first, firstLR, second, secondLR, count, stride);
    }

    /** processMonoBlock of two cascades in one pass. */
    static void processMonoPairBlock (ChirpCascade& first, double* firstSamples, ChirpCascade& second,
                                      double* secondSamples, int count, int stride) noexcept
    {
        runPairBlock<double> (first, firstSamples, second, secondSamples, count, stride);
    }

private:
    // Left and right as the two lanes of one value. T below is Pair (both
    // channels) or double (the left channel alone).
    using Pair = DoublePair::Pair;

    static constexpr int boundaryStride = 4; // doubles from one boundary to the next

    /** One cascade's step in flight: the rows of this and of the previous
        sample, the section just computed (fresh), and the previous sample's
        value of the boundary before the next section (before). */
    template <typename T>
    struct Chain
    {
        inline void section (int k) noexcept
        {
            const T old = DoublePair::load<T> (previous + k * boundaryStride);
            fresh = a * (fresh - old) + before;
            DoublePair::store (current + k * boundaryStride, fresh);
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
        chain.a = DoublePair::broadcast<T> (coefficient);
        chain.before = DoublePair::load<T> (chain.previous);
        chain.fresh = x - chain.a * chain.before;
        DoublePair::store (chain.current, chain.fresh);
        return chain;
    }

    template <typename T>
    inline T finish (const Chain<T>& chain, int n) noexcept
    {
        const T out = chain.a * chain.fresh + chain.before;
        DoublePair::store (chain.current + n * boundaryStride, out);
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

    /** M consecutive steps of one cascade in flight, each one section behind
        the step before it, so M dependency chains overlap instead of one. A
        step's boundary value at the previous sample ("old") is what the step
        before it computed one iteration earlier; the first step reads it from
        the stored row. A step's row is only read by the step after it, which
        here takes it from the registers, so only the last two steps (one per
        parity) store theirs: the memory ends as after M single steps. */
    template <typename T, int M>
    struct Wave
    {
        Wave (ChirpCascade& c, double* stepSamples, int samplesStride) noexcept
            : cascade (c), samples (stepSamples), stride (samplesStride), n (c.numStages)
        {
            const int p = c.parity & 1;
            previous = c.stages[0][1 - p];
            for (int m = 0; m < M; ++m)
                rows[m] = c.stages[0][(p + m) & 1];
            a = DoublePair::broadcast<T> (c.coefficient);
        }

        ~Wave() { cascade.parity = ((cascade.parity & 1) + M - 1) % 2 + 1; }

        /** Iteration i: step m works on boundary i - m (0 starts it, n finishes it).
            Steps run from the last to the first, so each reads its predecessor's
            value of the iteration before. */
        template <bool allInSections>
        inline void iterate (int i) noexcept
        {
            SOLMIRA_UNROLL (8)
            for (int m = M - 1; m >= 0; --m)
            {
                const int k = i - m;
                if (allInSections || (k >= 1 && k < n))
                {
                    const T old = m == 0 ? DoublePair::load<T> (previous + k * boundaryStride) : fresh[m - 1];
                    const T value = a * (fresh[m] - old) + before[m];
                    if (m >= M - 2)
                        DoublePair::store (rows[m] + k * boundaryStride, value);
                    before[m] = old;
                    fresh[m] = value;
                }
                else if (k == 0)
                {
                    const T old = m == 0 ? DoublePair::load<T> (previous) : fresh[m - 1];
                    before[m] = old;
                    fresh[m] = DoublePair::load<T> (samples + m * stride) - a * old;
                    if (m >= M - 2)
                        DoublePair::store (rows[m], fresh[m]);
                }
                else if (k == n)
                {
                    const T out = a * fresh[m] + before[m];
                    if (m >= M - 2)
                        DoublePair::store (rows[m] + n * boundaryStride, out);
                    DoublePair::store (samples + m * stride, out);
                }
            }
        }

        ChirpCascade& cascade;
        double* samples;
        const int stride;
        const int n;
        const double* previous;
        double* rows[M];
        T a {}, fresh[M] {}, before[M] {};
    };

    // The iterations of one or two waves (of equal section counts): the first M
    // and the last M have steps outside the sections.
    template <typename... Waves>
    static void runWaves (int n, int m, Waves&... waves) noexcept
    {
        int i = 0;
        for (; i < m; ++i)
            (waves.template iterate<false> (i), ...);
        for (; i < n; ++i)
            (waves.template iterate<true> (i), ...);
        for (; i < n + m; ++i)
            (waves.template iterate<false> (i), ...);
    }

    static constexpr int waveSteps = 6;     // chains in flight for one cascade
    static constexpr int pairWaveSteps = 3; // for each of two (more would spill to the stack)

    /** The AVX kernel's share of a block (whole groups of steps from its
        start, none where it does not run); returns how many steps it ran. */
    template <typename T>
    static int runAvx (ChirpCascade& first, double* x, ChirpCascade* second, double* y, int count, int stride) noexcept
    {
       #if SOLMIRA_USE_AVX_KERNELS
        if (! CpuFeatures::useAvx())
            return 0;
        ChirpCascadeAvx::Cascade lanes[2] = {
            { &first.stages[0][0][0], x, first.coefficient, first.parity },
            { second != nullptr ? &second->stages[0][0][0] : nullptr, y, second != nullptr ? second->coefficient : 0.0,
              second != nullptr ? second->parity : 0 },
        };
        const int done = ChirpCascadeAvx::processBlock (lanes, second != nullptr ? 2 : 1, std::is_same_v<T, Pair>,
                                                        first.numStages, count, stride);
        first.parity = lanes[0].parity;
        if (second != nullptr)
            second->parity = lanes[1].parity;
        return done;
       #else
        juce::ignoreUnused (first, x, second, y, count, stride);
        return 0;
       #endif
    }

    template <typename T>
    static void runBlock (ChirpCascade& c, double* samples, int count, int stride) noexcept
    {
        int s = runAvx<T> (c, samples, nullptr, nullptr, count, stride);
        for (; s + waveSteps <= count; s += waveSteps)
        {
            Wave<T, waveSteps> w (c, samples + s * stride, stride);
            runWaves (c.numStages, waveSteps, w);
        }
        for (; s + 2 <= count; s += 2)
        {
            Wave<T, 2> w (c, samples + s * stride, stride);
            runWaves (c.numStages, 2, w);
        }
        for (; s < count; ++s)
            DoublePair::store (samples + s * stride, c.step (DoublePair::load<T> (samples + s * stride)));
    }

    template <typename T>
    static void runPairBlock (ChirpCascade& first, double* x, ChirpCascade& second, double* y, int count, int stride) noexcept
    {
        if (first.numStages != second.numStages)
        {
            runBlock<T> (first, x, count, stride);
            runBlock<T> (second, y, count, stride);
            return;
        }

        int s = runAvx<T> (first, x, &second, y, count, stride);
        for (; s + pairWaveSteps <= count; s += pairWaveSteps)
        {
            Wave<T, pairWaveSteps> wx (first, x + s * stride, stride), wy (second, y + s * stride, stride);
            runWaves (first.numStages, pairWaveSteps, wx, wy);
        }
        for (; s + 2 <= count; s += 2)
        {
            Wave<T, 2> wx (first, x + s * stride, stride), wy (second, y + s * stride, stride);
            runWaves (first.numStages, 2, wx, wy);
        }
        for (; s < count; ++s)
        {
            T u = DoublePair::load<T> (x + s * stride), v = DoublePair::load<T> (y + s * stride);
            stepPair (first, u, second, v);
            DoublePair::store (x + s * stride, u);
            DoublePair::store (y + s * stride, v);
        }
    }

    int numStages = 100;
    double coefficient = 0.6;
    alignas (16) double stages[MaxStages + 1][2][2]; // [boundary][parity][channel]
    int parity = 0;
    bool memoryKnownClean = false;

    JUCE_DECLARE_NON_COPYABLE (ChirpCascade)
};
