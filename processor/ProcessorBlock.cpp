#include "SolmiraHX2719AudioProcessor.h"
#include "HostBlockRules.h"
#include <algorithm>

namespace
{
    // Length of the dry/wet ramp and the engine crossfade: about 43 ms at the usual rates.
    int rampLengthForRate (double fs) noexcept
    {
        if (fs < 34050.0) return 1024;
        if (fs < 68000.0) return 2048;
        if (fs < 136000.0) return 4096;
        return 8192; // also a rate that compares with nothing
    }

    constexpr float silenceThreshold = 1e-15f;
} // namespace

void SolmiraHX2719AudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock resync (resyncLock); // an editor's A/B switch may be resynchronising
    if (! HostBlockRules::canPrepare (sampleRate, maximumExpectedSamplesPerBlock))
    {
        // No engine can run at such a rate: blocks pass through until a
        // preparation that can.
        prepared.store (false, std::memory_order_release);
        return;
    }

    const int n = HostBlockRules::preparedBlockSize (maximumExpectedSamplesPerBlock);
    blockSize = n;
    const bool grew = allocatedBlockSize < n;

    if (grew || dryL == nullptr)
        allocateScratchBuffers (n);

    for (auto* buffer : { crossfadeL.get(), crossfadeR.get(), dryL.get(), dryR.get() })
        std::fill (buffer, buffer + std::max (n, 0), 0.0f);

    rampLength = rampLengthForRate (sampleRate);
    rampCounter = rampLength;
    rampStep = 1.0f / (float) rampLength;

    for (auto* engine : engines)
        engine->setSampleRate ((float) sampleRate);
    for (auto* engine : engines)
        engine->setMaxBlockSize (n, grew);

    syncEngines (true);
    prepared.store (true, std::memory_order_release);
}

void SolmiraHX2719AudioProcessor::allocateScratchBuffers (int n)
{
    // Never empty, so the block copies always have somewhere to go.
    const auto size = (size_t) std::max (n, 1);
    for (auto* buffer : { &crossfadeL, &crossfadeR, &dryL, &dryR })
    {
        buffer->reset (new float[size]);
        std::fill (buffer->get(), buffer->get() + size, 0.0f);
    }
    allocatedBlockSize = std::max (n, allocatedBlockSize);
}

void SolmiraHX2719AudioProcessor::syncEngines (bool allEngines)
{
    // Changes queued before this point are covered by the values read below
    // and are dropped; one queued from now on is applied by the next block.
    syncGeneration.fetch_add (1, std::memory_order_seq_cst);

    effectOn = hostValue (onBypassIndex) >= 0.5f;
    wetGain = wetTarget = effectOn ? 1.0f : 0.0f;
    wetIncrement = 0.0f;
    rampCounter = rampLength;

    crossfading.store (false, std::memory_order_relaxed);
    crossfadeGain = 0.0f;
    crossfadeStep = 0.0f;

    const int k = reverbTypeIndexValue();
    currentEngine.store (k, std::memory_order_relaxed);
    pendingEngine.store (k, std::memory_order_relaxed);

    for (int i = 0; i < numEngines; ++i)
    {
        if (! allEngines && i != k)
            continue;

        auto* engine = engines[(size_t) i];
        engine->resetAndInit();
        engine->setParameter (0, 1.0f);
        for (int index = stereoOnIndex; index < numHostParameters; ++index)
            engine->setParameter (engineIndexForHost[index], hostValue (index));
        engine->prepareForPlay();
    }

    // A preparation leaves the idle engines stale (values, rate), and no block
    // runs yet, so they are prepared here. A program change leaves them to the
    // idle blocks: it holds processing suspended, and that must stay short.
    if (allEngines)
        prepareIdleEnginesAtOnce();
    setEnginesSynced (true);
}

void SolmiraHX2719AudioProcessor::syncEnginesIfPrepared()
{
    if (isPrepared())
        syncEngines (false);
}

//==============================================================================
void SolmiraHX2719AudioProcessor::processPreparedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int ins = getTotalNumInputChannels();
    const int outs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, n);

    if (! isPrepared())
        return;

    if (isSuspended())
    {
        for (int channel = 0; channel < outs; ++channel)
            buffer.clear (channel, 0, n);
        return;
    }

    applyQueuedChanges();

    const bool stereo = outs >= 2;
    float* left = buffer.getWritePointer (0);
    float* right = (ins >= 2 || stereo) && buffer.getNumChannels() >= 2 ? buffer.getWritePointer (1) : nullptr;
    if (ins < 2 && stereo)
        std::copy (left, left + n, right);

    const bool onValue = hostValue (onBypassIndex) >= 0.5f;
    effectOn = onValue;

    if (! onValue && wetGain < silenceThreshold)
    {
        // Fully off: no engine runs and the input passes unchanged.
        if (ins == 1)
            for (int channel = 1; channel < outs; ++channel)
                buffer.copyFrom (channel, 0, left, n);
        if (crossfading.load (std::memory_order_relaxed))
        {
            crossfadeGain = 0.0f;
            crossfading.store (false, std::memory_order_relaxed);
            currentEngine.store (pendingEngine.load (std::memory_order_relaxed), std::memory_order_relaxed);
        }
        prepareIdleEngines (n);
        return;
    }

    std::copy (left, left + n, dryL.get());
    if (right != nullptr)
        std::copy (right, right + n, dryR.get());

    const bool fading = crossfading.load (std::memory_order_relaxed);
    const int incoming = pendingEngine.load (std::memory_order_relaxed);
    if (fading)
    {
        std::copy (left, left + n, crossfadeL.get());
        if (stereo)
            std::copy (right, right + n, crossfadeR.get());
    }

    runEngine (currentEngine.load (std::memory_order_relaxed), left, right, n, stereo);

    if (fading)
    {
        runEngine (incoming, crossfadeL.get(), crossfadeR.get(), n, stereo);
        crossfadeEngines (left, stereo ? right : nullptr, n, incoming);
    }

    rampDryWet (left, stereo ? right : nullptr, n);

    if (! effectOn && wetGain < silenceThreshold)
    {
        engines[(size_t) currentEngine.load (std::memory_order_relaxed)]->forwardReset();
        // Our choice: a fade that is still running ends at the next block
        // with the pending engine made current, so its tail goes too, or it
        // would return when the effect is switched on again.
        if (crossfading.load (std::memory_order_relaxed))
            engines[(size_t) pendingEngine.load (std::memory_order_relaxed)]->forwardReset();
    }

    prepareIdleEngines (n);
}

void SolmiraHX2719AudioProcessor::runEngine (int index, float* left, float* right, int n, bool stereo)
{
    auto* engine = engines[(size_t) index];
    if (stereo)
        engine->processStereo (left, right, n);
    else
        engine->processMono (left, n);
}

void SolmiraHX2719AudioProcessor::crossfadeEngines (float* left, float* right, int n, int incoming) noexcept
{
    const float* fadeL = crossfadeL.get();
    const float* fadeR = crossfadeR.get();
    float g = crossfadeGain;
    bool ended = false;

    for (int i = 0; i < n; ++i)
    {
        if (g > silenceThreshold)
            g += crossfadeStep;
        if (g <= silenceThreshold)
        {
            g = 0.0f;
            ended = true;
        }

        left[i] = (1.0f - g) * fadeL[i] + g * left[i];
        if (right != nullptr)
            right[i] = (1.0f - g) * fadeR[i] + g * right[i];
    }

    if (ended)
    {
        crossfading.store (false, std::memory_order_relaxed);
        currentEngine.store (incoming, std::memory_order_relaxed);
    }
    crossfadeGain = g;
}

void SolmiraHX2719AudioProcessor::rampDryWet (float* left, float* right, int n) noexcept
{
    const float target = effectOn ? 1.0f : 0.0f;
    if (target != wetTarget)
    {
        wetIncrement = (target - wetGain) * rampStep;
        rampCounter = 0;
        wetTarget = target;
    }

    const float* inL = dryL.get();
    const float* inR = dryR.get();

    for (int i = 0; i < n; ++i)
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            wetGain += wetIncrement;
            if (wetGain > 1.0f)
                wetGain = 1.0f;
            else if (wetGain < silenceThreshold)
                wetGain = 0.0f;
        }

        const float w = wetGain;
        left[i] = (1.0f - w) * inL[i] + w * left[i];
        if (right != nullptr)
            right[i] = (1.0f - w) * inR[i] + w * right[i];
    }
}
