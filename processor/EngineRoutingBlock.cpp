/*
 * Runs the audio thread's block. It applies the queued changes; unless the effect is fully off, it
 * keeps a dry copy, runs the current engine in place and, during a switch, the pending engine on a
 * copy of the input. It then blends the two by crossfadeGain and blends dry with wet by wetGain.
 * Both gains carry over between blocks, a crossfade ends by making the pending engine current, and
 * a wet path that reaches silence resets the engines it used.
 */
#include "processor/EngineRouting.h"
#include "engines/ParameterTable.h"
#include <algorithm>

namespace
{
    // Gains below this count as zero, so a ramp or fade that ends near zero snaps to exactly 0.
    constexpr float silenceThreshold = 1e-15f;
} // namespace

bool EngineRouting::processBlock (float* left, float* right, int n, bool stereo)
{
    applyQueuedChanges();

    const bool onValue = values.hostValue (HostParameterIndices::onBypassIndex) >= 0.5f;
    effectOn = onValue;

    // Switching off alone does not stop the engines: blocks keep running until the dry/wet ramp
    // has brought wetGain to silence, so the wet tail fades out.
    if (! onValue && wetGain < silenceThreshold)
    {
        // Fully off: no engine runs and the input passes unchanged.
        if (crossfading.load (std::memory_order_relaxed))
        {
            crossfadeGain = 0.0f;
            crossfading.store (false, std::memory_order_relaxed);
            // A fade cut short by full bypass completes at once, with the pending engine made
            // current.
            currentEngine.store (pendingEngine.load (std::memory_order_relaxed), std::memory_order_relaxed);
        }
        prepareIdleEngines (n);
        return false;
    }

    std::copy (left, left + n, dryL.get());
    if (right != nullptr)
        std::copy (right, right + n, dryR.get());

    const bool fading = crossfading.load (std::memory_order_relaxed);
    const int incoming = pendingEngine.load (std::memory_order_relaxed);
    if (fading)
    {
        // The incoming engine needs its own copy of the input, because the current engine
        // overwrites left and right in place.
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
        // Once the wet path is silent, the current engine's state is reset.
        engines[(size_t) currentEngine.load (std::memory_order_relaxed)]->forwardReset();
        // Our choice: a fade that is still running ends at the next block
        // with the pending engine made current, so its tail goes too, or it
        // would return when the effect is switched on again.
        if (crossfading.load (std::memory_order_relaxed))
            engines[(size_t) pendingEngine.load (std::memory_order_relaxed)]->forwardReset();
    }

    // Idle engines get their slice of preparation on every path, including the fully-off one.
    prepareIdleEngines (n);
    return true;
}

void EngineRouting::runEngine (int index, float* left, float* right, int n, bool stereo)
{
    auto* engine = engines[(size_t) index];
    if (stereo)
        engine->processStereo (left, right, n);
    else
        engine->processMono (left, n);
}

void EngineRouting::crossfadeEngines (float* left, float* right, int n, int incoming) noexcept
{
    const float* fadeL = crossfadeL.get();
    const float* fadeR = crossfadeR.get();
    float g = crossfadeGain;
    bool ended = false;

    for (int i = 0; i < n; ++i)
    {
        // g is the weight of the outgoing engine; once it falls to the threshold it is held at
        // zero, and that engine no longer contributes.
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

void EngineRouting::rampDryWet (float* left, float* right, int n) noexcept
{
    const float target = effectOn ? 1.0f : 0.0f;
    if (target != wetTarget)
    {
        // The increment spans the remaining distance over rampLength samples, e.g. from 1 to 0
        // with rampStep 1/2048 it is -1/2048; a reversal from 0.5 back to 1 gives 0.5/2048, again
        // rampLength samples long.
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
            // Clamping keeps float drift from passing 1 or leaving a tiny residue above 0.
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
