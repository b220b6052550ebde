#include "SolmiraHX2719AudioProcessor.h"
#include <algorithm>

void SolmiraHX2719AudioProcessor::beginEngineSwitch()
{
    // Queued like every other change: the audio thread resets and prepares the
    // incoming engine where the selection falls among the changes, between
    // blocks, so that never overlaps its processing.
    if (isPrepared())
        queueChange (reverbTypeIndex);
}

void SolmiraHX2719AudioProcessor::queueChange (int index)
{
    const bool queued = changeQueue.push ([this, index] (ParameterChange& change)
    {
        // The generation before the value: a resynchronisation that starts
        // after this read also reads a value at least as new as ours.
        change.generation = syncGeneration.load (std::memory_order_seq_cst);
        change.index = index;
        change.value = index == reverbTypeIndex ? (float) reverbTypeIndexValue() : hostValue (index);
    });

    if (! queued)
        changesOverflowed.store (true, std::memory_order_release);
}

void SolmiraHX2719AudioProcessor::applyQueuedChanges()
{
    const uint32_t generation = syncGeneration.load (std::memory_order_acquire);
    ParameterChange change;
    while (changeQueue.pop (change))
        if (change.generation == generation)
            applyChange (change.index, change.value);

    // Taken after the queue, so whatever did not fit comes after what did.
    if (changesOverflowed.exchange (false, std::memory_order_acq_rel))
        applyAllCurrentValues();
}

void SolmiraHX2719AudioProcessor::applyChange (int index, float value)
{
    if (index == reverbTypeIndex)
    {
        startEngineSwitch ((int) value);
    }
    else if (feedsEngines (index))
    {
        setEngineParameter (index, value);
        engines[(size_t) pendingEngine.load (std::memory_order_relaxed)]->parameterChanged (engineIndexForHost[index]);
    }
}

void SolmiraHX2719AudioProcessor::applyAllCurrentValues()
{
    // The order of the changes that did not fit is lost; they all count as made
    // before a selection among them, so the engine heard last gets every value
    // and the incoming one is prepared with the final ones.
    for (int index = stereoOnIndex; index < numHostParameters; ++index)
        applyChange (index, hostValue (index));
    applyChange (reverbTypeIndex, (float) reverbTypeIndexValue());
}

void SolmiraHX2719AudioProcessor::startEngineSwitch (int type)
{
    // A type that is pending already changes nothing.
    if (type == pendingEngine.load (std::memory_order_relaxed))
        return;

    // Re-selecting the current engine during a crossfade cancels the fade: the
    // output returns at once to the current engine, which keeps its tail, and
    // the engine that was pending is dropped. (Two selections at one block
    // boundary, away and back, always left the sound untouched; this keeps
    // that wherever the re-selection falls.) The notices of the abandoned fade
    // went to the dropped engine, so the current one hears every value again.
    if (type == currentEngine.load (std::memory_order_relaxed))
    {
        crossfadeGain = 0.0f;
        crossfading.store (false, std::memory_order_relaxed);
        pendingEngine.store (type, std::memory_order_relaxed);
        for (int index = stereoOnIndex; index < numHostParameters; ++index)
            engines[(size_t) type]->parameterChanged (engineIndexForHost[index]);
        return;
    }

    // Any other type restarts the fade at 1 from the current engine alone; an
    // engine that was pending is dropped without a fade. The incoming engine
    // is reset and prepared, unless idle blocks have done that already.
    crossfadeGain = 1.0f;
    crossfadeStep = -rampStep;
    engines[(size_t) type]->resetAndPrepare();
    pendingEngine.store (type, std::memory_order_relaxed);
    crossfading.store (true, std::memory_order_relaxed);
}

void SolmiraHX2719AudioProcessor::setSpreadMemoryClearing (bool on) noexcept
{
    spreadMemoryClearing.store (on, std::memory_order_relaxed);
    for (auto* engine : engines)
        engine->setMemoryTracking (on);
}

void SolmiraHX2719AudioProcessor::prepareIdleEngines (int n) noexcept
{
    // An engine that neither runs nor fades is reset and prepared before it
    // runs again, so that work can be done now, a little per block, instead
    // of all at once in the block that selects it: first its memories are
    // zeroed in slices, then (in a block with nothing left to zero) one step
    // of its reset and preparation. Not while two engines run: those are
    // the heaviest blocks already.
    if (! spreadMemoryClearing.load (std::memory_order_relaxed))
        return;

    size_t budget = idleClearBytesPerSample * (size_t) std::max (n, 0);
    const int current = currentEngine.load (std::memory_order_relaxed);
    const int pending = pendingEngine.load (std::memory_order_relaxed);
    bool cleared = false;
    for (int i = 0; i < numEngines && budget > 0; ++i)
    {
        if (i != current && i != pending)
        {
            const size_t bytes = engines[(size_t) i]->clearMemoriesSlice (budget);
            budget -= bytes;
            cleared = cleared || bytes > 0;
        }
    }

    if (cleared || crossfading.load (std::memory_order_relaxed))
        return;

    for (int i = 0; i < numEngines; ++i)
        if (i != current && engines[(size_t) i]->areMemoriesClean() && engines[(size_t) i]->prepareAheadStep())
            return;
}

void SolmiraHX2719AudioProcessor::prepareIdleEnginesAtOnce()
{
    // Only engines already clean: zeroing a dirty one here would take long;
    // the idle blocks see to those.
    if (! spreadMemoryClearing.load (std::memory_order_relaxed))
        return;

    const int current = currentEngine.load (std::memory_order_relaxed);
    for (int i = 0; i < numEngines; ++i)
        if (i != current && engines[(size_t) i]->areMemoriesClean())
            while (engines[(size_t) i]->prepareAheadStep()) {}
}
