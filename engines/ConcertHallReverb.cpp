#include "ConcertHallReverb.h"

using namespace SampleLanes;

ConcertHallReverb::ConcertHallReverb()
{
    finishConstruction ("ConcertHallReverb");
}

template <typename Visit>
void ConcertHallReverb::Half::forEachBlock (Visit&& visit)
{
    visit (inputFilter);
    visit (crossFilter);
    visit (toneFilter);
    for (auto& allpass : allpasses)
        visit (allpass);
    for (auto& allpass : modAllpasses)
        visit (allpass);
    for (auto& line : delays)
        visit (line);
}

template <typename Visit>
void ConcertHallReverb::forEachBlock (Visit&& visit)
{
    leftHalf.forEachBlock (visit);
    rightHalf.forEachBlock (visit);
    visit (lfo1);
    visit (lfo2);
    visit (lfo3);
    visit (lfo4);
}

//==============================================================================
void ConcertHallReverb::setSampleRate (float fs)
{
    ReverbEngineBase::setSampleRate (fs);
    forEachBlock ([fs] (DspBase& block) { block.setSampleRate (fs); });
    smoothingCoefficient = EngineTools::smoothingCoefficient (fs);

    const float b = fs / referenceRate;
    const int depth = (int) (modulationDepthAtReference * b);

    // Offset 0 reads the oldest sample of its line at every rate, so it is not scaled.
    for (int i = 0; i < numTaps; ++i)
        tapOffsets[i] = tapReferenceOffsets[i] == 0 ? 0 : EngineTools::scaledPrimeLength (b, tapReferenceOffsets[i]);

    // Setting a length reallocates and clears, so a new rate starts from silence.
    setHalfLengths (leftHalf, 0, b, depth);
    setHalfLengths (rightHalf, 1, b, depth);
}

void ConcertHallReverb::setHalfLengths (Half& half, int index, float b, int depth)
{
    for (int k = 0; k < Half::numAllpasses; ++k)
        half.allpasses[k].setLength (EngineTools::scaledPrimeLength (b, allpassLengths[index * Half::numAllpasses + k]));
    for (int k = 0; k < Half::numModAllpasses; ++k)
        half.modAllpasses[k].setLength (EngineTools::scaledPrimeLength (b, modAllpassLengths[index * Half::numModAllpasses + k]), depth);
    for (int k = 0; k < Half::numDelays; ++k)
        half.delays[k].setLength (EngineTools::scaledPrimeLength (b, delayLengths[index * Half::numDelays + k]));
}

void ConcertHallReverb::reset()
{
    forEachBlock ([] (DspBase& block) { block.reset(); });
    smoothedDecay = 0.0f;
    feedback = {};
}

void ConcertHallReverb::visitMemories (MemoryVisitor& visitor)
{
    forEachBlock ([&visitor] (DspBase& block) { block.visitMemories (visitor); });
}

void ConcertHallReverb::initialise()
{
    forEachBlock ([] (DspBase& block) { block.initialise(); });
    ReverbEngineBase::initialise();
}

void ConcertHallReverb::recalculate()
{
    forEachBlock ([] (DspBase& block) { block.recalculate(); });
    ReverbEngineBase::recalculate();
    updateToneFilters();
}

void ConcertHallReverb::prepareFixedSettings()
{
    for (Half* half : { &leftHalf, &rightHalf })
    {
        for (auto& allpass : half->allpasses)
            allpass.setGain (0.75f);
        for (auto& allpass : half->modAllpasses)
            allpass.setGain (0.75f);
        half->crossFilter.setCutoff (7500.0f);
        half->inputFilter.setCutoff (40.0f);
    }
    lfo1.setFrequency (0.3f);
    lfo2.setFrequency (0.3f);
    lfo3.setFrequency (0.3f);
    lfo4.setFrequency (0.3f);
}

void ConcertHallReverb::prepareDerivedValues()
{
    // No glide after preparation: the decay starts at its target.
    smoothedDecay = decay.load (std::memory_order_relaxed);
    lastStereoOn = stereoOn.load (std::memory_order_relaxed);
}

// Runs on the thread that changed Tone: OnePole hands each new coefficient pair to the audio thread as one unit.
void ConcertHallReverb::updateToneFilters()
{
    const float cutoff = 1000.0f + 6500.0f * tone.load (std::memory_order_relaxed);
    for (Half* half : { &leftHalf, &rightHalf })
    {
        half->toneFilter.setCutoff (cutoff);
        half->toneFilter.recalculate();
    }
}

//==============================================================================
forcedinline double ConcertHallReverb::nextDecay() noexcept
{
    const float target = decay.load (std::memory_order_relaxed);
    smoothedDecay = target + (smoothedDecay - target) * smoothingCoefficient;
    return (double) smoothedDecay;
}

forcedinline void ConcertHallReverb::nextModulation (float (&m)[numModAllpasses]) noexcept
{
    m[0] = lfo1.nextSample();
    m[1] = lfo2.nextSample();
    m[2] = lfo3.nextSample();
    m[3] = lfo4.nextSample();
}

template <typename V>
forcedinline V ConcertHallReverb::runHalf (Half& half, V input, V entering, double s, float modA, float modB) noexcept
{
    V x = input;
    highpass (half.inputFilter, x);

    V lowpassed = entering;
    pass (half.crossFilter, lowpassed);
    V v = 0.322 * entering + 0.688 * lowpassed + x;

    pass (half.toneFilter, v);
    pass (half.allpasses[0], v);
    pass (half.allpasses[1], v);
    pass (half.delays[0], v);

    v = v * s + x;
    modulate (half.modAllpasses[0], v, modA);
    pass (half.allpasses[2], v);
    pass (half.delays[1], v);

    v = v * s + x;
    modulate (half.modAllpasses[1], v, modB);
    pass (half.allpasses[3], v);
    pass (half.allpasses[4], v);
    pass (half.delays[2], v);
    return v * s;
}

template <typename V>
forcedinline void ConcertHallReverb::runLoop (V inLeft, V inRight, V& loopFeedback, double s, const float (&m)[numModAllpasses]) noexcept
{
    // The left half takes the right half's output of the previous sample, the right half the left's of this one.
    const V leftOut = runHalf (leftHalf, inLeft, loopFeedback, s, m[0], m[1]);
    loopFeedback = runHalf (rightHalf, inRight, leftOut, s, m[2], m[3]);
}

template <typename V>
forcedinline V ConcertHallReverb::tapSet (int first) const noexcept
{
    V t[4];
    for (int k = 0; k < 4; ++k)
        tap (getDelay (tapLines[first + k]), tapOffsets[first + k], t[k]);
    return 0.575 * (0.438 * t[0] + 0.938 * t[1] - 0.438 * t[2] - 0.225 * t[3]);
}

//==============================================================================
void ConcertHallReverb::runCoreMono (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const double s = nextDecay();
        float m[numModAllpasses];
        nextModulation (m);

        const double x = (double) samples[i];
        runLoop (x, x, feedback.left, s, m);
        samples[i] = (float) mixLevels (wetVolume, dryVolume, tapSet<double> (leftSet), x);
    }
}

void ConcertHallReverb::runCoreStereo (float* left, float* right, int n) noexcept
{
    const bool oneLoop = stereoOn.load (std::memory_order_relaxed);
    if (oneLoop != lastStereoOn)
    {
        lastStereoOn = oneLoop;
        reset();
    }

    for (int i = 0; i < n; ++i)
    {
        const double s = nextDecay();
        float m[numModAllpasses];
        nextModulation (m);

        const SamplePair x { (double) left[i], (double) right[i] };
        SamplePair wet;
        if (oneLoop)
        {
            runLoop (x.left, x.right, feedback.left, s, m);
            wet = { tapSet<double> (leftSet), tapSet<double> (rightSet) };
        }
        else
        {
            // Each channel feeds both halves of its own loop.
            runLoop (x, x, feedback, s, m);
            wet = tapSet<SamplePair> (leftSet);
        }

        const SamplePair out = mixLevels (wetVolume, dryVolume, wet, x);
        left[i] = (float) out.left;
        right[i] = (float) out.right;
    }
}
