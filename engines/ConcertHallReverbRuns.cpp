#include "ConcertHallReverb.h"
#include "../dsp/HallRunKernels.h"
#include "../dsp/HallRunKernelsAvx.h"
#include "../dsp/TankRunRing.h"
#include <cstring>

// The loop run by run instead of sample by sample. Each section (what lies
// between two delays) hears the one before only through that delay, and the
// left half hears the right one only through the right half's last delay, so
// over a run no longer than the shortest delay every section's delayed input
// was written before the run. The delays' outputs are read first; the one-pole
// filters (recursive per sample) step together over the run, then each
// section's allpasses go through the whole run (two or four samples per
// vector), and the delays take their inputs last, the output taps read before
// from the memory or the run. Each block still sees its own samples in order,
// so every value is the one of the per-sample loop.

using namespace TankRunRing;

// The one-poles of both halves: each half's input highpass, and the signal
// entering from the other half through the cross lowpass, the blend and the
// tone lowpass. The left half takes the right half's output of the sample
// before (loopFeedback for the first), the right half the left's of the same
// sample; both are a last delay's output times that sample's decay.
template <int lanes>
void ConcertHallReverb::runFilters (int len, const double (&loopFeedback)[2]) noexcept
{
    Half* halves[2] = { &leftHalf, &rightHalf };
    OnePole::Coefficients input[2], cross[2], tone[2];
    double inputState[2][2], crossState[2][2], toneState[2][2];
    for (int h = 0; h < 2; ++h)
    {
        input[h] = halves[h]->inputFilter.getCoefficients();
        cross[h] = halves[h]->crossFilter.getCoefficients();
        tone[h] = halves[h]->toneFilter.getCoefficients();
        for (int c = 0; c < lanes; ++c)
        {
            inputState[h][c] = halves[h]->inputFilter.stateOf (c);
            crossState[h][c] = halves[h]->crossFilter.stateOf (c);
            toneState[h][c] = halves[h]->toneFilter.stateOf (c);
        }
    }

    constexpr int last = Half::numDelays - 1;
    for (int i = 0; i < len; ++i)
        for (int c = 0; c < lanes; ++c)
        {
            const double entering[2] = { i == 0 ? loopFeedback[c] : delayOut[1][last][c][i - 1] * decayRun[i - 1],
                                         delayOut[0][last][c][i] * decayRun[i] };
            for (int h = 0; h < 2; ++h)
            {
                double& x = halfInput[c][h][i];
                x = x - OnePole::lowpassStep (input[h], x, inputState[h][c]);
                const double e = entering[h];
                const double lowpassed = OnePole::lowpassStep (cross[h], e, crossState[h][c]);
                const double v = 0.322 * e + 0.688 * lowpassed + x;
                sectionOut[h][0][c][i] = OnePole::lowpassStep (tone[h], v, toneState[h][c]);
            }
        }

    for (int h = 0; h < 2; ++h)
        for (int c = 0; c < lanes; ++c)
        {
            halves[h]->inputFilter.stateOf (c) = inputState[h][c];
            halves[h]->crossFilter.stateOf (c) = crossState[h][c];
            halves[h]->toneFilter.stateOf (c) = toneState[h][c];
        }
}

// A half's three sections after its filters: two allpasses; the first delay's
// output times the decay plus the half's input through a modulated allpass and
// an allpass; the second delay's the same way through a modulated allpass and
// two allpasses. Each section's result is what its delay takes.
template <int lanes>
void ConcertHallReverb::runSections (Half& half, int h, int len, bool wide) noexcept
{
    double* a[lanes];
    for (int c = 0; c < lanes; ++c)
        a[c] = sectionOut[h][0][c];
    allpassRun<lanes> (half.allpasses[0], a, len, wide);
    allpassRun<lanes> (half.allpasses[1], a, len, wide);

    for (int section = 1; section < Half::numDelays; ++section)
    {
        const int k = h * Half::numModAllpasses + section - 1; // the oscillator and read points
        auto& mod = half.modAllpasses[section - 1];
        auto& memory = mod.getMemory();
        const int size = memory.size();
        double lastDelayed = 0.0, lastOutput = 0.0;
        double* x[lanes];
        for (int c = 0; c < lanes; ++c)
        {
            x[c] = sectionOut[h][section][c];
            const double* heard = delayOut[h][section - 1][c];
            const double* feed = halfInput[c][h];
            double* data = memory.data (c);
            for (int i = 0, w = memory.position(); i < len;)
            {
                const int n = std::min (len - i, size - w);
                const TankRunKernels::ReadPoints points { readIndex[k] + i, readNext[k] + i, readFrac[k] + i, readRest[k] + i };
               #if SOLMIRA_USE_AVX_KERNELS
                if (wide)
                    HallRunKernelsAvx::glidingModStretch (heard + i, decayRun + i, feed + i, x[c] + i, n, data, data + w,
                                                          points, mod.getGainValue(), lastDelayed, lastOutput);
                else
               #endif
                    HallRunKernels::glidingModStretch (heard + i, decayRun + i, feed + i, x[c] + i, n, data, data + w,
                                                       points, mod.getGainValue(), lastDelayed, lastOutput);
                i += n;
                w = w + n == size ? 0 : w + n;
            }
        }
        memory.advanceBy (len);
        mod.setLastStep (lastDelayed, lastOutput);

        allpassRun<lanes> (half.allpasses[section == 1 ? 2 : 3], x, len, wide);
        if (section == 2)
            allpassRun<lanes> (half.allpasses[4], x, len, wide);
    }
}

// Adds (or starts the sum with) a tap's weighted values over the run.
void ConcertHallReverb::addTapRun (int tap, int lane, int len, double* sums, bool first, bool wide) const noexcept
{
    const int line = tapLines[tap] - 1;
    const int h = line / Half::numDelays, k = line % Half::numDelays;
    const auto& memory = (h == 0 ? leftHalf : rightHalf).delays[k].getMemory();
    tapRun (memory, lane, sectionOut[h][k][lane], tapOffsets[tap], tapWeights[tap % 4], len, sums,
            first ? Sum::start : Sum::add, wide);
}

// The decay glide over a run. A glide that has settled (a step leaves the
// value as it was) gives that value from then on, so the rest of the run is
// filled without stepping; a target set meanwhile is taken at the next run.
void ConcertHallReverb::nextDecayRun (int len) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        const float before = getSmoothedDecay();
        decayRun[i] = nextDecay();
        const float after = getSmoothedDecay();
        if (std::memcmp (&before, &after, sizeof (float)) == 0)
        {
            std::fill (decayRun + i + 1, decayRun + len, decayRun[i]);
            return;
        }
    }
}

// The input in halfInput, the tap sums out in wetLanes (lane c's, or with two
// tap sets on one lane, the left set's then the right set's), not yet scaled;
// loopFeedback holds each lane's right half output (times the decay) before
// the run and takes it after.
template <int lanes, int tapSets>
void ConcertHallReverb::runLoopStages (int len, double (&loopFeedback)[2]) noexcept
{
    static_assert (tapSets == 1 || lanes == 1, "two tap sets read one lane");

    // The glide and the oscillators step once per sample, in the per-sample order.
    nextDecayRun (len);
    nextModulationRun (modRun, len);

    Half* halves[2] = { &leftHalf, &rightHalf };
    for (int h = 0; h < 2; ++h)
    {
        for (int s = 0; s < Half::numModAllpasses; ++s)
        {
            const int k = h * Half::numModAllpasses + s;
            halves[h]->modAllpasses[s].findReadPoints (modRun[k], len, readIndex[k], readNext[k], readFrac[k], readRest[k]);
        }
        for (int k = 0; k < Half::numDelays; ++k)
        {
            const auto& memory = halves[h]->delays[k].getMemory();
            for (int c = 0; c < lanes; ++c)
                copyFromRing (memory.data (c), memory.size(), memory.position(), delayOut[h][k][c], len);
        }
    }

    const bool wide = wideRuns && CpuFeatures::useAvx();
    runFilters<lanes> (len, loopFeedback);
    runSections<lanes> (leftHalf, 0, len, wide);
    runSections<lanes> (rightHalf, 1, len, wide);

    // The output taps in set order, then the delays' inputs.
    for (int s = 0; s < lanes * tapSets; ++s)
        for (int t = 0; t < 4; ++t)
            addTapRun ((tapSets == 2 ? s * 4 : 0) + t, lanes == 2 ? s : 0, len, wetLanes[s], t == 0, wide);

    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < Half::numDelays; ++k)
        {
            auto& line = halves[h]->delays[k];
            auto& memory = line.getMemory();
            for (int c = 0; c < lanes; ++c)
                copyToRing (memory.data (c), memory.size(), memory.position(), sectionOut[h][k][c], len);
            memory.advanceBy (len);
            line.setLastStep (delayOut[h][k][lanes - 1][len - 1]);
        }

    constexpr int last = Half::numDelays - 1;
    for (int c = 0; c < lanes; ++c)
        loopFeedback[c] = delayOut[1][last][c][len - 1] * decayRun[len - 1];
}

template void ConcertHallReverb::runLoopStages<1, 2> (int, double (&)[2]) noexcept;
template void ConcertHallReverb::runLoopStages<1, 1> (int, double (&)[2]) noexcept;
template void ConcertHallReverb::runLoopStages<2, 1> (int, double (&)[2]) noexcept;
