/*
 * Runs the four-stage tank and the input-chain pieces over runs of up to maxRun samples instead of
 * sample by sample. setLimits fixes the run length and whether the four-wide vector kernels may be
 * used, and it must be called before runs start. runStages first reads every delay's output for
 * the run. It then takes each stage's modulated and plain allpasses lane by lane over stretches
 * where no ring wraps, and ends with runBands stepping all band filters together. finishDelays
 * then writes the stage outputs into the delays and returns each lane's last output for the next
 * run's stage 0.
 */
#include "engines/BandTankRuns.h"
#include "dsp/kernels/RoomRunKernels.h"
#include "dsp/kernels/RoomRunKernelsAvx.h"
#include "dsp/kernels/TankRunRing.h"

using namespace TankRunRing;

namespace
{
    // True only when the build has the AVX kernels and CpuFeatures reports they may be used;
    // otherwise every path takes the scalar kernels.
    bool avx() noexcept
    {
       #if SOLMIRA_USE_AVX_KERNELS
        return CpuFeatures::useAvx();
       #else
        return false;
       #endif
    }

    /** sums[i] = weight * values[i]: the first term of a sum, as a single step starts it. */
    void setWeighted (double* sums, const double* values, int n, double weight) noexcept
    {
        for (int i = 0; i < n; ++i)
            sums[i] = weight * values[i];
    }
} // namespace

void BandTankRuns::setLimits (const Tank& tank, int otherDelay) noexcept
{
    // Runs need every delay output of a run written before it, and a
    // modulated allpass that never reads a slot written in the one (two
    // samples side by side) or three (four samples) steps before.
    runLength = maxRun;
    wideRuns = true;
    if (otherDelay > 0)
        runLength = std::min (runLength, otherDelay);
    for (int k = 0; k < numStages; ++k)
    {
        runLength = std::min (runLength, tank.delays[k].getLength());
        const auto& mod = tank.modAllpasses[k];
        // Example: an allpass of length 10 with depth 8 gives 10 >= 10, so runs are off entirely.
        // With depth 7, runs are allowed, but 11 >= 10 turns off the four-wide runs.
        if (mod.getDepth() + 2 >= mod.getLength())
            runLength = 0;
        if (mod.getDepth() + 4 >= mod.getLength())
            wideRuns = false;
    }
    // Wide runs are a kind of run, so they need a nonzero run length.
    wideRuns = wideRuns && runLength > 0;
}

template <int lanes>
void BandTankRuns::runStages (const Tank& tank, const double* const (&feeds)[numStages][2], int len, double d,
                              const double (&p)[2]) noexcept
{
    // Wide kernels need both the limits found by setLimits and a processor that has them.
    const bool wide = wideRuns && avx();
    for (int k = 0; k < numStages; ++k)
    {
        auto& mod = tank.modAllpasses[k];
       #if SOLMIRA_USE_AVX_KERNELS
        if (wide)
        {
            // The vector kernel fills the read points and returns the new read position, which is
            // stored back on the filter.
            mod.setReadPosition (RoomRunKernelsAvx::readPoints (modRun[k], len, mod.getMemory().position(), mod.getLength(),
                                                                mod.getDepth(), readIndex[k], readNext[k], readFrac[k], readRest[k]));
            continue;
        }
       #endif
        mod.findReadPoints (modRun[k], len, readIndex[k], readNext[k], readFrac[k], readRest[k]);
    }

    // Every delay's outputs for the whole run are copied before any stage runs. This is valid
    // because runLength is no longer than any delay.
    for (int k = 0; k < numStages; ++k)
    {
        auto& memory = tank.delays[k].getMemory();
        for (int c = 0; c < lanes; ++c)
            copyFromRing (memory.data (c), memory.size(), memory.position(), delayOut[k][c], len);
    }
    for (int c = 0; c < lanes; ++c)
    {
        // With len 4, lane c hears p[c] and then the last delay's outputs 0, 1 and 2, that is, one
        // sample behind.
        heardFirst[c][0] = p[c];
        std::memcpy (heardFirst[c] + 1, delayOut[numStages - 1][c], sizeof (double) * (size_t) (len - 1));
    }

    for (int k = 0; k < numStages; ++k)
    {
        auto& mod = tank.modAllpasses[k];
        auto& plain = tank.allpasses[k];
        auto& modMemory = mod.getMemory();
        auto& plainMemory = plain.getMemory();
        const int modSize = modMemory.size(), plainSize = plainMemory.size();
        // Collects the final step values of the modulated allpass (first two) and the plain one
        // (last two), as the kernels leave them.
        double last[4] {};

        for (int c = 0; c < lanes; ++c)
        {
            // Stage 0 hears the last delay one sample later.
            const double* heard = k > 0 ? delayOut[k - 1][c] : heardFirst[c];
            const double* feed = feeds[k][c];
            double* modData = modMemory.data (c);
            double* plainData = plainMemory.data (c);
            int wm = modMemory.position(), w1 = plainMemory.position();

            // Stretches over which no memory wraps.
            for (int i = 0; i < len;)
            {
                // Example: modSize 100, wm 98, len 8 and a long plain memory give n = 2. wm then
                // wraps to 0 and the next stretch covers the remaining 6.
                const int n = std::min ({ len - i, modSize - wm, plainSize - w1 });
                const TankRunKernels::ReadPoints points { readIndex[k] + i, readNext[k] + i, readFrac[k] + i, readRest[k] + i };
               #if SOLMIRA_USE_AVX_KERNELS
                if (wide)
                    RoomRunKernelsAvx::stageStretch (heard + i, feed + i, d, stageOut[k][c] + i, n, modData, modData + wm,
                                                     points, mod.getGainValue(), plainData + w1, plain.getGainValue(), last);
                else
               #endif
                    RoomRunKernels::stageStretch (heard + i, feed + i, d, stageOut[k][c] + i, n, modData, modData + wm,
                                                  points, mod.getGainValue(), plainData + w1, plain.getGainValue(), last);
                i += n;
                wm = wm + n == modSize ? 0 : wm + n;
                w1 = w1 + n == plainSize ? 0 : w1 + n;
            }
        }

        // The read-outs keep the last lane's final step, as a stereo step does.
        modMemory.advanceBy (len);
        // Each memory advances once by len, after every lane has written from the same start
        // position.
        plainMemory.advanceBy (len);
        mod.setLastStep (last[0], last[1]);
        plain.setLastStep (last[2], last[3]);
    }

    // The bands run only after all stages' allpasses, because their inputs are the whole run of
    // each stage's output.
    runBands<lanes> (tank, len, wide);
}

// Explicit instances for one lane and for two.
template void BandTankRuns::runStages<1> (const Tank&, const double* const (&)[numStages][2], int, double, const double (&)[2]) noexcept;
template void BandTankRuns::runStages<2> (const Tank&, const double* const (&)[numStages][2], int, double, const double (&)[2]) noexcept;

// The band filters' recursions are one sample long, so all of them step
// together, sample by sample; tone 1 passes the stage's signal, tone 0 only
// the band.
template <int lanes>
void BandTankRuns::runBands (const Tank& tank, int len, bool wide) noexcept
{
    // Coefficients and states are copied into locals for the loops and written back at the end, so
    // the next run continues from them.
    OnePole::Coefficients lowCut[numStages], tone[numStages];
    double lowCutStates[numStages][2] {}, toneStates[numStages][2] {};
    for (int k = 0; k < numStages; ++k)
    {
        lowCut[k] = tank.lowCuts[k].getCoefficients();
        tone[k] = tank.tones[k].getCoefficients();
        for (int c = 0; c < lanes; ++c)
        {
            lowCutStates[k][c] = tank.lowCuts[k].stateOf (c);
            toneStates[k][c] = tank.tones[k].stateOf (c);
        }
    }

   #if SOLMIRA_USE_AVX_KERNELS
    if (wide)
    {
        // The four stages of a lane side by side.
        double cutB0[numStages], cutA1[numStages], toneB0[numStages], toneA1[numStages];
        for (int k = 0; k < numStages; ++k)
        {
            cutB0[k] = lowCut[k].b0;
            cutA1[k] = lowCut[k].a1;
            toneB0[k] = tone[k].b0;
            toneA1[k] = tone[k].a1;
        }
        for (int c = 0; c < lanes; ++c)
        {
            double* const rows[numStages] { stageOut[0][c], stageOut[1][c], stageOut[2][c], stageOut[3][c] };
            double cutStates[numStages], states[numStages];
            for (int k = 0; k < numStages; ++k)
            {
                cutStates[k] = lowCutStates[k][c];
                states[k] = toneStates[k][c];
            }
            // Each lane's four stage rows go through one vector call, with one stage per vector
            // slot.
            RoomRunKernelsAvx::bandsRun (rows, len, toneRun, tank.lowCutFirst, cutB0, cutA1, cutStates, toneB0, toneA1, states);
            for (int k = 0; k < numStages; ++k)
            {
                tank.lowCuts[k].stateOf (c) = cutStates[k];
                tank.tones[k].stateOf (c) = states[k];
            }
        }
        return;
    }
   #else
    juce::ignoreUnused (wide);
   #endif

    // The output is band + (v - band) * t. For example, t = 0.25 keeps the band and a quarter of
    // what the band removed.
    if (tank.lowCutFirst)
    {
        for (int i = 0; i < len; ++i)
        {
            const double t = toneRun[i];
            for (int k = 0; k < numStages; ++k)
                for (int c = 0; c < lanes; ++c)
                {
                    const double v = stageOut[k][c][i];
                    // The highpass is the input minus its lowpass.
                    const double high = v - OnePole::lowpassStep (lowCut[k], v, lowCutStates[k][c]);
                    const double band = OnePole::lowpassStep (tone[k], high, toneStates[k][c]);
                    stageOut[k][c][i] = band + (v - band) * t;
                }
        }
    }
    else
    {
        for (int i = 0; i < len; ++i)
        {
            const double t = toneRun[i];
            for (int k = 0; k < numStages; ++k)
                for (int c = 0; c < lanes; ++c)
                {
                    const double v = stageOut[k][c][i];
                    const double low = OnePole::lowpassStep (tone[k], v, toneStates[k][c]);
                    // The band is the tone lowpass minus the lowpass of that result: a highpass
                    // taken after the lowpass.
                    const double band = low - OnePole::lowpassStep (lowCut[k], low, lowCutStates[k][c]);
                    stageOut[k][c][i] = band + (v - band) * t;
                }
        }
    }

    for (int k = 0; k < numStages; ++k)
        for (int c = 0; c < lanes; ++c)
        {
            tank.lowCuts[k].stateOf (c) = lowCutStates[k][c];
            tank.tones[k].stateOf (c) = toneStates[k][c];
        }
}

// finishDelays must come after the taps have read the run, because it overwrites the slots they
// read from.
void BandTankRuns::finishDelays (const Tank& tank, int lanes, int len, double (&p)[2]) noexcept
{
    for (int k = 0; k < numStages; ++k)
    {
        auto& memory = tank.delays[k].getMemory();
        for (int c = 0; c < lanes; ++c)
            copyToRing (memory.data (c), memory.size(), memory.position(), stageOut[k][c], len);
        memory.advanceBy (len);
        // The delay's read-out keeps the last lane's final output, matching what a per-sample step
        // leaves.
        tank.delays[k].setLastStep (delayOut[k][lanes - 1][len - 1]);
    }
    for (int c = 0; c < lanes; ++c)
        p[c] = delayOut[numStages - 1][c][len - 1];
}

// Step i's tap reads the input of step i + 1 - age: one held before the run
// or one of the run's own.
void BandTankRuns::addTapRun (const DelayLineS& line, int lane, const double* inputs, int distance, double weight,
                              int len, double* sums, bool first) const noexcept
{
    const auto& memory = line.getMemory();
    const int size = memory.size();
    // Distance 0 means the whole line. held is the number of steps whose tap is still in memory.
    // Example: age 5, len 8 gives held 4. Steps 0 to 3 read slots written before the run, and
    // steps 4 to 7 read inputs 0 to 3.
    const int age = distance == 0 ? size : distance;
    const int held = std::min (len, age - 1);
    const bool wide = avx();
    const auto add = [&] (double* to, const double* values, int n)
    {
        if (first)
            setWeighted (to, values, n, weight);
        else
            addWeighted (wide, to, values, n, weight);
    };

    if (held > 0)
    {
        const double* data = memory.data (lane);
        int from = memory.position() + 1 - age;
        // The start index wraps into the ring, and the held stretch is taken in up to two parts
        // across the ring's end.
        if (from < 0)
            from += size;
        const int firstPart = std::min (held, size - from);
        add (sums, data + from, firstPart);
        add (sums + firstPart, data, held - firstPart);
    }
    // The remaining steps read the run's own inputs, starting at its first.
    if (held < len)
        add (sums + held, inputs, len - held);
}

void BandTankRuns::writeDelayRun (DelayLineS& line, const double* const* inputs, int lanes, int len) noexcept
{
    auto& memory = line.getMemory();
    const int size = memory.size(), w = memory.position();
    // The last step reads, then overwrites, the slot its input goes to.
    const double lastRead = memory.data (lanes - 1)[(w + len - 1) % size];
    for (int c = 0; c < lanes; ++c)
        copyToRing (memory.data (c), size, w, inputs[c], len);
    memory.advanceBy (len);
    line.setLastStep (lastRead);
}

void BandTankRuns::allpassRun (DelayingAllpassFilterS& filter, double* const* lanesData, int lanes, int len) noexcept
{
    // An empty or negative run touches nothing, and the filter's position does not move.
    if (len <= 0)
        return;
    // The lane count picks the one-lane or two-lane template.
    if (lanes == 2)
    {
        double* const x[2] { lanesData[0], lanesData[1] };
        TankRunRing::allpassRun<2> (filter, x, len, avx());
    }
    else
    {
        double* const x[1] { lanesData[0] };
        TankRunRing::allpassRun<1> (filter, x, len, avx());
    }
}
