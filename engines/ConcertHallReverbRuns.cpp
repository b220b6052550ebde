#include "engines/ConcertHallReverb.h"
#include "dsp/kernels/HallRunKernels.h"
#include "dsp/kernels/HallRunKernelsAvx.h"
#include "dsp/kernels/TankRunRing.h"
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
// sample; both are a last delay's output times that sample's decay. The
// filters' recursions are one sample long, so two filter units (the two
// halves of one loop, or one half of two loops) step side by side in a pair,
// each lane with its own coefficients and state.
template <int lanes>
void ConcertHallReverb::runFilters (int len, const double (&loopFeedback)[2]) noexcept
{
    using DoublePair::Pair;
    constexpr int last = Half::numDelays - 1;
    for (int c = 0; c < lanes; ++c)
    {
        entering[0][c][0] = loopFeedback[c];
        for (int i = 1; i < len; ++i)
            entering[0][c][i] = delayRead[1][last][c][i - 1] * decayRun[i - 1];
        for (int i = 0; i < len; ++i)
            entering[1][c][i] = delayRead[0][last][c][i] * decayRun[i];
    }

    // Pair p's lane u is half h, lane c of the loops.
    Half* halves[2] = { &leftHalf, &rightHalf };
    for (int p = 0; p < lanes; ++p)
    {
        const int h0 = lanes == 1 ? 0 : p, h1 = lanes == 1 ? 1 : p;
        const int c0 = 0, c1 = lanes == 1 ? 0 : 1;
        OnePoleV2* filters[2][3] = { { &halves[h0]->inputFilter, &halves[h0]->crossFilter, &halves[h0]->toneFilter },
                                     { &halves[h1]->inputFilter, &halves[h1]->crossFilter, &halves[h1]->toneFilter } };
        Pair b0[3], a1[3], state[3];
        for (int f = 0; f < 3; ++f)
        {
            // Copies, each filter's set read once: with two lanes of one
            // filter, a second read could move on to a set published
            // meanwhile while the first reference is still being read.
            const auto first = filters[0][f]->getCoefficients();
            const auto second = filters[1][f] == filters[0][f] ? first : filters[1][f]->getCoefficients();
            b0[f] = Pair (first.b0, second.b0);
            a1[f] = Pair (first.a1, second.a1);
            state[f] = Pair (filters[0][f]->stateOf (c0), filters[1][f]->stateOf (c1));
        }

        double* input0 = halfInput[c0][h0];
        double* input1 = halfInput[c1][h1];
        const double* entering0 = entering[h0][c0];
        const double* entering1 = entering[h1][c1];
        double* out0 = sectionOut[h0][0][c0];
        double* out1 = sectionOut[h1][0][c1];
        for (int i = 0; i < len; ++i)
        {
            Pair x (input0[i], input1[i]);
            state[0] = b0[0] * x - a1[0] * state[0];
            x = x - state[0];
            const Pair e (entering0[i], entering1[i]);
            state[1] = b0[1] * e - a1[1] * state[1];
            const Pair v = 0.322 * e + 0.688 * state[1] + x;
            state[2] = b0[2] * v - a1[2] * state[2];
            input0[i] = x[0];
            input1[i] = x[1];
            out0[i] = state[2][0];
            out1[i] = state[2][1];
        }

        for (int f = 0; f < 3; ++f)
        {
            filters[0][f]->stateOf (c0) = state[f][0];
            filters[1][f]->stateOf (c1) = state[f][1];
        }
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
            const double* heard = delayRead[h][section - 1][c];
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
        // The delays' outputs are read where they lie, unless the run wraps
        // the memory; their slots take the new inputs only at the end.
        for (int k = 0; k < Half::numDelays; ++k)
        {
            const auto& memory = halves[h]->delays[k].getMemory();
            for (int c = 0; c < lanes; ++c)
            {
                if (memory.position() + len <= memory.size())
                {
                    delayRead[h][k][c] = memory.data (c) + memory.position();
                    continue;
                }
                copyFromRing (memory.data (c), memory.size(), memory.position(), delayOut[h][k][c], len);
                delayRead[h][k][c] = delayOut[h][k][c];
            }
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

    constexpr int last = Half::numDelays - 1;
    for (int c = 0; c < lanes; ++c)
        loopFeedback[c] = delayRead[1][last][c][len - 1] * decayRun[len - 1];

    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < Half::numDelays; ++k)
        {
            auto& line = halves[h]->delays[k];
            auto& memory = line.getMemory();
            line.setLastStep (delayRead[h][k][lanes - 1][len - 1]);
            for (int c = 0; c < lanes; ++c)
                copyToRing (memory.data (c), memory.size(), memory.position(), sectionOut[h][k][c], len);
            memory.advanceBy (len);
        }
}

template void ConcertHallReverb::runLoopStages<1, 2> (int, double (&)[2]) noexcept;
template void ConcertHallReverb::runLoopStages<1, 1> (int, double (&)[2]) noexcept;
template void ConcertHallReverb::runLoopStages<2, 1> (int, double (&)[2]) noexcept;
