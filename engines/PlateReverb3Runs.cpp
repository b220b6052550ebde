#include "engines/PlateReverb3.h"
#include "dsp/base/CpuFeatures.h"
#include "dsp/kernels/TankRunKernels.h"
#include "dsp/kernels/TankRunKernelsAvx.h"
#include "dsp/kernels/TankRunRing.h"
#include <algorithm>
#include <cstring>

// The tank run by run instead of sample by sample. Every block of a stage is
// private to it, and a stage hears the one before only through that stage's
// delay, whose outputs over a run no longer than the shortest delay were all
// written before the run. So the delays' outputs are read first, each stage's
// allpasses go through the whole run (two samples per vector), the four tone
// filters step together, and the delays take their inputs last, their taps
// read before from the memory or the run. Each block still sees its own
// samples in order, so every value is the one of the per-sample tank.

using namespace TankRunRing;

// The input diffusers one after the other over the chunk in chunkRows, each
// channel on its own memory. A plain allpass reads the slot it is about to
// write, so any stretch over which its memory does not wrap can go at once.
template <int lanes>
void PlateReverb3::runDiffusers (int len) noexcept
{
    if (len <= 0)
        return;
    const bool wide = CpuFeatures::useAvx();
    for (int c = 0; c < lanes; ++c)
        for (int i = 0; i < len; ++i)
            diffusedLanes[c][i] = chunkRows[i][c];

    double* x[lanes];
    for (int c = 0; c < lanes; ++c)
        x[c] = diffusedLanes[c];
    for (auto& f : diffusers)
        allpassRun<lanes> (f, x, len, wide);

    for (int c = 0; c < lanes; ++c)
        for (int i = 0; i < len; ++i)
            chunkRows[i][c] = diffusedLanes[c][i];
}

template void PlateReverb3::runDiffusers<1> (int) noexcept;
template void PlateReverb3::runDiffusers<2> (int) noexcept;

template <int lanes>
void PlateReverb3::runStages (int len, double d, bool wide) noexcept
{
   #if ! SOLMIRA_USE_AVX_KERNELS
    juce::ignoreUnused (wide);
   #endif

    for (int k = 0; k < numStages; ++k)
    {
        auto& mod = modAllpasses[k];
        auto& first = tankAllpasses[k];
        auto& second = tankAllpasses[k + numStages];
        auto& modMemory = mod.getMemory();
        auto& firstMemory = first.getMemory();
        auto& secondMemory = second.getMemory();
        const int modSize = modMemory.size(), firstSize = firstMemory.size(), secondSize = secondMemory.size();
        double last[6] {};

        for (int c = 0; c < lanes; ++c)
        {
            // Stage 0 hears the last delay one sample later.
            const double* heard = k > 0 ? delayOut[k - 1][c] : heardFirst[c];
            double* modData = modMemory.data (c);
            double* firstData = firstMemory.data (c);
            double* secondData = secondMemory.data (c);
            int wm = modMemory.position(), w1 = firstMemory.position(), w2 = secondMemory.position();

            // Stretches over which no memory wraps.
            for (int i = 0; i < len;)
            {
                const int n = std::min ({ len - i, modSize - wm, firstSize - w1, secondSize - w2 });
                const TankRunKernels::ReadPoints points { readIndex[k] + i, readNext[k] + i, readFrac[k] + i, readRest[k] + i };
               #if SOLMIRA_USE_AVX_KERNELS
                if (wide)
                    TankRunKernelsAvx::stageStretch (heard + i, feedLanes[c] + i, d, stageOut[k][c] + i, n,
                                                     modData, modData + wm, points, mod.getGainValue(),
                                                     firstData + w1, first.getGainValue(), secondData + w2, second.getGainValue(), last);
                else
               #endif
                    TankRunKernels::stageStretch (heard + i, feedLanes[c] + i, d, stageOut[k][c] + i, n,
                                                  modData, modData + wm, points, mod.getGainValue(),
                                                  firstData + w1, first.getGainValue(), secondData + w2, second.getGainValue(), last);
                i += n;
                wm = wm + n == modSize ? 0 : wm + n;
                w1 = w1 + n == firstSize ? 0 : w1 + n;
                w2 = w2 + n == secondSize ? 0 : w2 + n;
            }
        }

        // The read-outs keep the last lane's final step, as a stereo step does.
        modMemory.advanceBy (len);
        firstMemory.advanceBy (len);
        secondMemory.advanceBy (len);
        mod.setLastStep (last[0], last[1]);
        first.setLastStep (last[2], last[3]);
        second.setLastStep (last[4], last[5]);
    }
}

// Tone 0 keeps the 1000 Hz lowpass, tone 1 the unfiltered signal. The filters'
// recursions are one sample long, so all of them step together, sample by sample.
template <int lanes>
void PlateReverb3::runTone (int len) noexcept
{
    OnePole::Coefficients coefficients[numStages];
    double states[numStages][2] {};
    for (int k = 0; k < numStages; ++k)
    {
        coefficients[k] = toneFilters[k].getCoefficients();
        for (int c = 0; c < lanes; ++c)
            states[k][c] = toneFilters[k].stateOf (c);
    }

    for (int i = 0; i < len; ++i)
    {
        const double t = toneRun[i];
        for (int k = 0; k < numStages; ++k)
            for (int c = 0; c < lanes; ++c)
            {
                const double v = stageOut[k][c][i];
                const double lp = OnePole::lowpassStep (coefficients[k], v, states[k][c]);
                stageOut[k][c][i] = lp + (v - lp) * t;
            }
    }

    for (int k = 0; k < numStages; ++k)
        for (int c = 0; c < lanes; ++c)
            toneFilters[k].stateOf (c) = states[k][c];
}

// Adds weight times the tap at `distance` of delay k's lane to sums[i], for
// each step i of the run, the tap read right after step i's write: the input
// of step i + 1 - age, one held before the run or one of the run's own.
void PlateReverb3::addTapRun (int k, int lane, int distance, double weight, int len, double* sums, bool wide) const noexcept
{
    tapRun (tankDelays[k].getMemory(), lane, stageOut[k][lane], distance, weight, len, sums, Sum::add, wide);
}

// The feed in chunkRows, the tap sums out in wetLanes (lane c's, or with two
// tap sets on one lane, the left set's then the right set's); p holds each
// lane's last stage output before the run and takes it after.
template <int lanes, int tapSets>
void PlateReverb3::runTank (int len, double d, double (&p)[2]) noexcept
{
    static_assert (tapSets == 1 || lanes == 1, "two tap sets read one lane");

    for (int c = 0; c < lanes; ++c)
        for (int i = 0; i < len; ++i)
            feedLanes[c][i] = chunkRows[i][c];

    // The glide and the oscillators step once per sample, in the per-sample order.
    nextToneRun (toneRun, len);
    nextModulationRun (modRun, len);
    for (int k = 0; k < numStages; ++k)
        modAllpasses[k].findReadPoints (modRun[k], len, readIndex[k], readNext[k], readFrac[k], readRest[k]);

    for (int k = 0; k < numStages; ++k)
    {
        const auto& memory = tankDelays[k].getMemory();
        for (int c = 0; c < lanes; ++c)
            copyFromRing (memory.data (c), memory.size(), memory.position(), delayOut[k][c], len);
    }
    for (int c = 0; c < lanes; ++c)
    {
        heardFirst[c][0] = p[c];
        std::memcpy (heardFirst[c] + 1, delayOut[numStages - 1][c], sizeof (double) * (size_t) (len - 1));
    }

    const bool wide = wideRuns && CpuFeatures::useAvx();
    runStages<lanes> (len, d, wide);
    runTone<lanes> (len);

    // The output taps in stage order, then the delays' inputs.
    constexpr int sums = lanes * tapSets;
    for (int s = 0; s < sums; ++s)
        std::fill (wetLanes[s], wetLanes[s] + len, 0.0);
    for (int k = 0; k < numStages; ++k)
        for (int s = 0; s < sums; ++s)
        {
            const int j = k + (tapSets == 2 ? s * numStages : 0);
            addTapRun (k, lanes == 2 ? s : 0, tapOffsets[j], tapWeights[j], len, wetLanes[s], wide);
        }

    for (int k = 0; k < numStages; ++k)
    {
        auto& memory = tankDelays[k].getMemory();
        for (int c = 0; c < lanes; ++c)
            copyToRing (memory.data (c), memory.size(), memory.position(), stageOut[k][c], len);
        memory.advanceBy (len);
        tankDelays[k].setLastStep (delayOut[k][lanes - 1][len - 1]);
    }

    for (int c = 0; c < lanes; ++c)
        p[c] = delayOut[numStages - 1][c][len - 1];
}

template void PlateReverb3::runTank<1, 2> (int, double, double (&)[2]) noexcept;
template void PlateReverb3::runTank<1, 1> (int, double, double (&)[2]) noexcept;
template void PlateReverb3::runTank<2, 1> (int, double, double (&)[2]) noexcept;
