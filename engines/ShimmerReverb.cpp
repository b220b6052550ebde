#include "engines/ShimmerReverb.h"

ShimmerReverb::ShimmerReverb()
{
    finishConstruction (ParameterTable::engineNames[reverbType]);
}

//==============================================================================
void ShimmerReverb::setLengths (float b)
{
    const int depth = modulationDepth (b);
    for (int i = 0; i < 2 * numStages; ++i)
        tapOffsets[i] = scaledTapOffset (b, referenceTapOffsets[i]);

    for (int i = 0; i < 4; ++i)
        diffusers[i].setLength (scaledLength (b, diffuserLengths[i]));
    for (int k = 0; k < numStages; ++k)
    {
        modAllpasses[k].setLength (scaledLength (b, modAllpassLengths[k]), depth);
        tankAllpasses[k].setLength (scaledLength (b, tankAllpassLengths[k]));
        tankDelays[k].setLength (scaledLength (b, tankDelayLengths[k]));
    }
    runs.setLimits (tankBlocks(), 0);
}

void ShimmerReverb::prepareFixedSettings()
{
    for (auto& f : diffusers) f.setGain (0.5f);
    for (auto& f : modAllpasses) f.setGain (0.6f);
    for (auto& f : tankAllpasses) f.setGain (0.6f);
    for (auto& f : lowCutFilters) f.setCutoff (70.0f);
    for (auto& f : toneFilters) f.setCutoff (4000.0f);
    setOscillatorRates();
    pitchShifter.setSemitones (shiftSemitones);
    pitchShifter.setFineTune (shiftFineTune);
    pitchShifter.setDelayTime (shiftDelaySeconds);
    pitchShifter.setFeedback (shiftFeedback);
}

//==============================================================================
// Per-sample steps shared by the cores; all signal arithmetic is double precision.
// V is a double (one channel, the blocks' left memories) or a SamplePair (both
// channels, each on its own memories).

// The input plus its octave-up copy, diffused: the feed of every stage.
template <typename V>
inline V ShimmerReverb::input (V x) noexcept
{
    V shifted = x;
    SampleLanes::pass (pitchShifter, shifted);
    V f = x + shifted;
    for (auto& a : diffusers)
        SampleLanes::pass (a, f);
    return f;
}

template <typename V>
inline void ShimmerReverb::tank (V f, double d, double t, const float (&m)[numStages], V& p) noexcept
{
    for (int k = 0; k < numStages; ++k)
    {
        V v = p * d + f;
        SampleLanes::modulate (modAllpasses[k], v, m[k]);
        SampleLanes::pass (tankAllpasses[k], v);

        // Tone 0 passes only the 70 Hz - 4 kHz band, tone 1 the whole signal.
        V band = v;
        SampleLanes::pass (toneFilters[k], band);
        SampleLanes::highpass (lowCutFilters[k], band);
        V y = band + (v - band) * t;

        SampleLanes::pass (tankDelays[k], y);
        p = y;
    }
}

//==============================================================================
// Each block goes by runs where the rate allows, else sample by sample.

// One tank fed with the mid signal, read by both tap sets.
void ShimmerReverb::runShared (float* left, float* right, int n, double d) noexcept
{
    runs.split (n, [&] (int start, int len) { sharedRun (left + start, right + start, len, d); },
                [&] (int start, int len) { sharedSamples (left + start, right + start, len, d); });
}

// Mono, or one network per channel; both read the first tap set.
template <typename V>
void ShimmerReverb::runSeparate (float* left, float* right, int n, double d) noexcept
{
    V p = SampleLaneIO::load<V> (feedback, feedback + 1, 0);
    const auto at = [right] (int start) { return right != nullptr ? right + start : nullptr; };
    runs.split (n, [&] (int start, int len) { separateRun<V> (left + start, at (start), len, d, p); },
                [&] (int start, int len) { separateSamples<V> (left + start, at (start), len, d, p); });
    SampleLaneIO::store (p, feedback, feedback + 1, 0);
}

// The stereo and mono cores of the frame run these.
template void ShimmerReverb::runSeparate<SamplePair> (float*, float*, int, double) noexcept;
template void ShimmerReverb::runSeparate<double> (float*, float*, int, double) noexcept;

void ShimmerReverb::sharedSamples (float* left, float* right, int n, double d) noexcept
{
    float m[numStages];
    for (int i = 0; i < n; ++i)
    {
        const double t = nextTone();
        nextModulation (m);

        const SamplePair x { left[i], right[i] };
        tank (input ((x.left + x.right) * 0.5), d, t, m, feedback[0]);

        const SamplePair wet { outputScale * weightedTaps<double> (tankDelays, tapOffsets, tapWeights),
                               outputScale * weightedTaps<double> (tankDelays, tapOffsets + numStages, tapWeights) };
        const SamplePair out = SampleLanes::mixLevels (wetVolume, dryVolume, wet, x);
        left[i] = (float) out.left;
        right[i] = (float) out.right;
    }
}

template <typename V>
void ShimmerReverb::separateSamples (float* left, float* right, int n, double d, V& p) noexcept
{
    float m[numStages];
    for (int i = 0; i < n; ++i)
    {
        const double t = nextTone();
        nextModulation (m);

        const V x = SampleLaneIO::load<V> (left, right, i);
        tank (input (x), d, t, m, p);
        const V wet = outputScale * weightedTaps<V> (tankDelays, tapOffsets, tapWeights);
        SampleLaneIO::store (SampleLanes::mixLevels (wetVolume, dryVolume, wet, x), left, right, i);
    }
}
