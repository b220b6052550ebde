/*
 * A reverb engine in which each sample passes an input highpass and lowpass, a chain of diffusers
 * with an early delay tapped partway along it, and then a loop of tank stages. Each tank stage has
 * a modulated allpass, an allpass, a band filter blended by tone, and a delay. The output is a
 * weighted sum of taps on the early delay and on the tank delays, mixed with the dry signal
 * through the level ramps. In stereo the channels are processed either as separate lanes of one
 * vector or, in the shared form, as a mid signal through two input chains, and in both cases each
 * block is split into runs or single samples.
 */
#include "engines/RoomReverb.h"

using namespace SampleLanes;

RoomReverb::RoomReverb()
{
    finishConstruction (ParameterTable::engineNames[reverbType]);
}

//==============================================================================
void RoomReverb::setLengths (float b)
{
    // Every length, tap offset and the modulation depth are scaled by the same b, so they stay in
    // their fixed ratios.
    const int depth = modulationDepth (b);
    for (int i = 0; i < numTaps; ++i)
        tapOffsets[i] = scaledTapOffset (b, referenceTapOffsets[i]);

    for (int k = 0; k < numStages; ++k)
    {
        diffusersA[k].setLength (scaledLength (b, diffuserALengths[k]));
        diffusersB[k].setLength (scaledLength (b, diffuserBLengths[k]));
        modAllpasses[k].setLength (scaledLength (b, modAllpassLengths[k]), depth);
        tankAllpasses[k].setLength (scaledLength (b, tankAllpassLengths[k]));
    }
    earlyDelay.setLength (scaledLength (b, earlyDelayLength));
    for (int k = 0; k < numStages; ++k)
        tankDelays[k].setLength (scaledLength (b, tankDelayLengths[k]));
    // The run splitter gets the tank's blocks and the early delay's length, and is set last
    // because both depend on the lengths set above.
    runs.setLimits (tankBlocks(), earlyDelay.getLength());
}

void RoomReverb::prepareFixedSettings()
{
    inputHighpass.setCutoff (100.0f);
    inputLowpass.setCutoff (6000.0f);
    for (int k = 0; k < numStages; ++k)
    {
        diffusersA[k].setGain (0.6f);
        diffusersB[k].setGain (0.6f);
        modAllpasses[k].setGain (0.6f);
        tankAllpasses[k].setGain (0.5f);
        lowCutFilters[k].setCutoff (40.0f);
        toneFilters[k].setCutoff (1000.0f);
    }
    setOscillatorRates();
}

//==============================================================================
template <typename V>
forcedinline V RoomReverb::inputChainA (V u) noexcept
{
    pass (diffusersA[0], u);
    pass (diffusersA[1], u);
    // The third diffuser continues from the second diffuser's output, not from the early delay.
    V early = u; // only the early delay's taps are heard; what leaves it is not
    pass (earlyDelay, early);
    pass (diffusersA[2], u);
    pass (diffusersA[3], u);
    return u;
}

template <typename V>
forcedinline V RoomReverb::tankStage (int k, V v, float mod, double t) noexcept
{
    modulate (modAllpasses[k], v, mod);
    pass (tankAllpasses[k], v);
    V band = v;
    highpass (lowCutFilters[k], band);
    pass (toneFilters[k], band);
    V y = band + (v - band) * t; // t = 1 passes v, t = 0 only the 40 Hz to 1 kHz band
    pass (tankDelays[k], y);
    return y;
}

template <typename V>
forcedinline void RoomReverb::runTank (V& loopFeedback, V feedOdd, V feedEven, double d, double t, const float (&m)[numStages]) noexcept
{
    // The last stage's output feeds back into the first stage, scaled by d. The odd feed goes into
    // stages 0 and 2 and the even feed into 1 and 3; separateSamples passes the same signal as
    // both.
    V v = tankStage (0, loopFeedback * d + feedOdd, m[0], t);
    v = tankStage (1, v * d + feedEven, m[1], t);
    v = tankStage (2, v * d + feedOdd, m[2], t);
    loopFeedback = tankStage (3, v * d + feedEven, m[3], t);
}

template <typename V>
forcedinline V RoomReverb::wetSum (int tankSet, int earlySet) const noexcept
{
    V early[numStages], late[numStages];
    for (int k = 0; k < numStages; ++k)
    {
        // earlySet and tankSet pick the block of tapOffsets to use, with one offset per stage. The
        // same weight k scales both the early and the late tap of stage k.
        tap (earlyDelay, tapOffsets[earlySet + k], early[k]);
        tap (tankDelays[k], tapOffsets[tankSet + k], late[k]);
    }

    V sum = tapWeights[0] * early[0];
    for (int k = 1; k < numStages; ++k)
        sum = sum + tapWeights[k] * early[k];
    for (int k = 0; k < numStages; ++k)
        sum = sum + tapWeights[k] * late[k];
    return outputScale * sum;
}

//==============================================================================
// Each block goes by runs where the rate allows, else sample by sample.
template <typename V>
void RoomReverb::runSeparate (float* left, float* right, int n, double d) noexcept
{
    // The loop feedback is held in `feedback` between blocks and loaded into V here, so runs and
    // single samples continue the same loop.
    V loopFeedback = SampleLaneIO::load<V> (feedback, feedback + 1, 0);
    // Mono passes a null right buffer, which stays null at every offset.
    const auto at = [right] (int start) { return right != nullptr ? right + start : nullptr; };
    runs.split (n, [&] (int start, int len) { separateRun<V> (left + start, at (start), len, d, loopFeedback); },
                [&] (int start, int len) { separateSamples<V> (left + start, at (start), len, d, loopFeedback); });
    SampleLaneIO::store (loopFeedback, feedback, feedback + 1, 0);
}

template void RoomReverb::runSeparate<double> (float*, float*, int, double) noexcept;
template void RoomReverb::runSeparate<SamplePair> (float*, float*, int, double) noexcept;

void RoomReverb::runShared (float* left, float* right, int n, double d) noexcept
{
    runs.split (n, [&] (int start, int len) { sharedRun (left + start, right + start, len, d); },
                [&] (int start, int len) { sharedSamples (left + start, right + start, len, d); });
}

template <typename V>
void RoomReverb::separateSamples (float* left, float* right, int n, double d, V& loopFeedback) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const V x = SampleLaneIO::load<V> (left, right, i);
        const double t = nextTone();
        float m[numStages];
        nextModulation (m);

        V u = x;
        highpass (inputHighpass, u);
        pass (inputLowpass, u);
        const V a = inputChainA (u);
        runTank (loopFeedback, a, a, d, t, m);

        // Both lanes of V read tank taps from set 0 and early taps from set 8.
        SampleLaneIO::store (mixLevels (wetVolume, dryVolume, wetSum<V> (0, 8), x), left, right, i);
    }
}

void RoomReverb::sharedSamples (float* left, float* right, int n, double d) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const SamplePair x { (double) left[i], (double) right[i] };
        const double t = nextTone();
        float m[numStages];
        nextModulation (m);

        // Both filter channels see the mid signal; chain A and chain B feed alternate stages.
        const double mid = (x.left + x.right) * 0.5;
        SamplePair u { mid, mid };
        highpass (inputHighpass, u);
        pass (inputLowpass, u);
        const double a = inputChainA (u.left);
        // Chain B takes the other copy of the same filtered mid and goes through all the B
        // diffusers; it does not share the early delay.
        double bb = u.right;
        for (auto& diffuser : diffusersB)
            pass (diffuser, bb);
        runTank (feedback[0], a, bb, d, t, m);

        // Left and right read different offset blocks from the same delays: (0, 8) for the left
        // channel and (4, 12) for the right.
        const SamplePair wet { wetSum<double> (0, 8), wetSum<double> (4, 12) };
        SampleLaneIO::store (mixLevels (wetVolume, dryVolume, wet, x), left, right, i);
    }
}
