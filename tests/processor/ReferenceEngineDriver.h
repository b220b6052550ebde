#pragma once

#include "processor/SolmiraHX2719AudioProcessor.h"
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

/** The processor's engine routing written out plainly, one step after the
    other on one thread, over five engines of its own: each change reaches the
    engines the moment it is made (the value into all five, the notice to the
    pending engine, a selection resets and prepares the incoming engine at
    once), and each stereo block runs the current engine, the crossfade and the
    dry/wet ramp. Where the routing leaves a choice it takes the processor's:
    re-selecting the current engine during a crossfade cancels the fade, and the
    switch-off ramp that ends during a crossfade clears the pending engine too.
    The processor must render exactly what this renders for the same changes at
    the same block boundaries, whatever order they come in. */
class ReferenceEngineDriver final
{
public:
    using Processor = SolmiraHX2719AudioProcessor;

    ReferenceEngineDriver()
        : engines { &room, &hall, &plate, &spring, &shimmer }
    {
    }

    /** Preparation with these normalised values (host index order) in place. */
    void prepare (double sampleRate, int blockSize, const float (&initial)[Processor::numHostParameters])
    {
        std::copy (std::begin (initial), std::end (initial), values.begin());
        rampLength = sampleRate < 34050.0 ? 1024 : sampleRate < 68000.0 ? 2048 : sampleRate < 136000.0 ? 4096 : 8192;
        rampStep = 1.0f / (float) rampLength;
        rampCounter = rampLength;
        dryL.assign ((size_t) blockSize, 0.0f);
        dryR = fadeL = fadeR = dryL;

        for (auto* e : engines)
            e->setSampleRate ((float) sampleRate);
        for (auto* e : engines)
            e->setMaxBlockSize (blockSize, true);

        effectOn = values[Processor::onBypassIndex] >= 0.5f;
        wetGain = wetTarget = effectOn ? 1.0f : 0.0f;
        current = pending = typeOf (values[Processor::reverbTypeIndex]);
        crossfading = false;
        crossfadeGain = 0.0f;

        for (auto* e : engines)
        {
            e->resetAndInit();
            e->setParameter (0, 1.0f);
            for (int index = Processor::stereoOnIndex; index < Processor::numHostParameters; ++index)
                e->setParameter (Processor::engineIndexForHost[index], values[(size_t) index]);
            e->prepareForPlay();
        }
    }

    /** One parameter change, applied at once (value: the parameter's normalised value). */
    void change (int index, float value)
    {
        values[(size_t) index] = value;
        if (index == Processor::reverbTypeIndex)
        {
            select (typeOf (value));
        }
        else if (Processor::feedsEngines (index))
        {
            for (auto* e : engines)
                e->setParameter (Processor::engineIndexForHost[index], value);
            engines[(size_t) pending]->parameterChanged (Processor::engineIndexForHost[index]);
        }
    }

    /** One stereo block in place. */
    void process (float* left, float* right, int n)
    {
        effectOn = values[Processor::onBypassIndex] >= 0.5f;
        if (! effectOn && wetGain < threshold)
        {
            if (crossfading)
            {
                crossfadeGain = 0.0f;
                crossfading = false;
                current = pending;
            }
            return;
        }

        std::copy (left, left + n, dryL.begin());
        std::copy (right, right + n, dryR.begin());
        const bool fading = crossfading;
        const int incoming = pending;
        if (fading)
        {
            std::copy (left, left + n, fadeL.begin());
            std::copy (right, right + n, fadeR.begin());
        }

        engines[(size_t) current]->processStereo (left, right, n);

        if (fading)
        {
            engines[(size_t) incoming]->processStereo (fadeL.data(), fadeR.data(), n);
            for (int i = 0; i < n; ++i)
            {
                if (crossfadeGain > threshold)
                    crossfadeGain += -rampStep;
                if (crossfadeGain <= threshold)
                {
                    crossfadeGain = 0.0f;
                    crossfading = false;
                    current = incoming;
                }
                const float g = crossfadeGain;
                left[i] = (1.0f - g) * fadeL[(size_t) i] + g * left[i];
                right[i] = (1.0f - g) * fadeR[(size_t) i] + g * right[i];
            }
        }

        const float target = effectOn ? 1.0f : 0.0f;
        if (target != wetTarget)
        {
            wetIncrement = (target - wetGain) * rampStep;
            rampCounter = 0;
            wetTarget = target;
        }
        for (int i = 0; i < n; ++i)
        {
            if (rampCounter < rampLength)
            {
                ++rampCounter;
                wetGain += wetIncrement;
                if (wetGain > 1.0f)
                    wetGain = 1.0f;
                else if (wetGain < threshold)
                    wetGain = 0.0f;
            }
            const float w = wetGain;
            left[i] = (1.0f - w) * dryL[(size_t) i] + w * left[i];
            right[i] = (1.0f - w) * dryR[(size_t) i] + w * right[i];
        }

        if (! effectOn && wetGain < threshold)
        {
            engines[(size_t) current]->forwardReset();
            if (crossfading)
                engines[(size_t) pending]->forwardReset();
        }
    }

    int getCurrentEngine() const noexcept { return current; }
    int getPendingEngine() const noexcept { return pending; }
    bool isCrossfading() const noexcept { return crossfading; }

private:
    static constexpr float threshold = 1e-15f;

    static int typeOf (float value) { return juce::jlimit (0, 4, juce::roundToInt (value * 4.0f)); }

    void select (int type)
    {
        if (type == pending)
            return;
        if (type == current) // a re-selection during a crossfade cancels it; the engine hears every value again
        {
            crossfadeGain = 0.0f;
            crossfading = false;
            pending = current;
            for (int index = Processor::stereoOnIndex; index < Processor::numHostParameters; ++index)
                engines[(size_t) current]->parameterChanged (Processor::engineIndexForHost[index]);
            return;
        }
        pending = type;
        crossfadeGain = 1.0f;
        engines[(size_t) type]->resetAndInit();
        engines[(size_t) type]->prepareForPlay();
        crossfading = true;
    }

    RoomReverb room;
    ConcertHallReverb hall;
    PlateReverb3 plate;
    SpringReverb spring;
    ShimmerReverb shimmer;
    std::array<ReverbEngineBase*, Processor::numEngines> engines;

    std::array<float, Processor::numHostParameters> values {};
    int rampLength = 2048;
    float rampStep = 1.0f / 2048.0f;
    int rampCounter = 2048;
    bool effectOn = true;
    float wetGain = 1.0f, wetTarget = 1.0f, wetIncrement = 0.0f;
    int current = 0, pending = 0;
    bool crossfading = false;
    float crossfadeGain = 0.0f;
    std::vector<float> dryL, dryR, fadeL, fadeR;
};
