#include "processor/EngineRouting.h"
#include "engines/ParameterTable.h"
#include "processor/HostBlockRules.h"
#include <algorithm>

namespace
{
    // The host parameters' indices and the engine slot each one feeds.
    struct Host : HostParameterIndices
    {
        static constexpr auto engineIndexForHost = ParameterTable::engineSlots();
    };

    // Length of the dry/wet ramp and the engine crossfade: about 43 ms at the usual rates.
    int rampLengthForRate (double fs) noexcept
    {
        if (fs < 34050.0) return 1024;
        if (fs < 68000.0) return 2048;
        if (fs < 136000.0) return 4096;
        return 8192; // also a rate that compares with nothing
    }
} // namespace

EngineRouting::EngineRouting (const EngineValueSource& valueSource)
    : values (valueSource),
      engines { &roomReverb, &hallReverb, &plateReverb, &springReverb, &shimmerReverb }
{
}

//==============================================================================
void EngineRouting::prepare (double sampleRate, int maximumExpectedSamplesPerBlock)
{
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

void EngineRouting::allocateScratchBuffers (int n)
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

void EngineRouting::syncEngines (bool allEngines)
{
    // Changes queued before this point are covered by the values read below
    // and are dropped; one queued from now on is applied by the next block.
    syncGeneration.fetch_add (1, std::memory_order_seq_cst);

    effectOn = values.hostValue (Host::onBypassIndex) >= 0.5f;
    wetGain = wetTarget = effectOn ? 1.0f : 0.0f;
    wetIncrement = 0.0f;
    rampCounter = rampLength;

    crossfading.store (false, std::memory_order_relaxed);
    crossfadeGain = 0.0f;
    crossfadeStep = 0.0f;

    const int k = values.reverbTypeIndexValue();
    currentEngine.store (k, std::memory_order_relaxed);
    pendingEngine.store (k, std::memory_order_relaxed);

    for (int i = 0; i < numEngines; ++i)
    {
        if (! allEngines && i != k)
            continue;

        auto* engine = engines[(size_t) i];
        engine->resetAndInit();
        engine->setParameter (ParameterTable::onBypassSlot, 1.0f);
        for (int index = Host::stereoOnIndex; index < Host::numHostParameters; ++index)
            engine->setParameter (Host::engineIndexForHost[index], values.hostValue (index));
        engine->prepareForPlay();
    }

    // The other engines take the values alone, to be prepared with them when
    // selected: a change dropped above may be newer than what they were given.
    if (! allEngines)
        for (int i = 0; i < numEngines; ++i)
            if (i != k)
                for (int index = Host::stereoOnIndex; index < Host::numHostParameters; ++index)
                    engines[(size_t) i]->setParameter (Host::engineIndexForHost[index], values.hostValue (index));

    // A preparation leaves the idle engines stale (values, rate), and no block
    // runs yet, so they are prepared here. A program change leaves them to the
    // idle blocks: it holds processing suspended, and that must stay short.
    if (allEngines)
        prepareIdleEnginesAtOnce();
    setEnginesSynced (true);
}

//==============================================================================
void EngineRouting::hostParameterChanged (int index)
{
    // Once prepared, only the audio thread hands values to the engines, in turn
    // with the notices and switches, so a change never overtakes another and an
    // engine is never written from two threads at once. While a
    // resynchronisation runs elsewhere a change waits in the queue as any
    // other: one queued before it started is part of it and is dropped, one
    // queued after is applied by the next block. Before the first preparation
    // nothing processes, and a value that feeds the engines goes straight into all five.
    if (isPrepared())
    {
        if (queuesChange (index))
            queueChange (index);
    }
    else
    {
        pushedValueChanged (index);
    }
}

void EngineRouting::pushedValueChanged (int index)
{
    if (! isPrepared() && Host::engineIndexForHost[index] >= 0)
        setEngineParameter (index, values.hostValue (index));
}

void EngineRouting::notifyEngineParameterChanged (int index)
{
    if (areEnginesSynced() && queuesChange (index))
        queueChange (index);
}

bool EngineRouting::queuesChange (int index) const noexcept
{
    // A value that feeds the engines, or a reverb type once there are blocks to switch in.
    return Host::engineIndexForHost[index] >= 0 || (index == Host::reverbTypeIndex && isPrepared());
}

void EngineRouting::beginEngineSwitch()
{
    // Queued like every other change: the audio thread resets and prepares the
    // incoming engine where the selection falls among the changes, between
    // blocks, so that never overlaps its processing.
    if (isPrepared())
        queueChange (Host::reverbTypeIndex);
}

void EngineRouting::setEngineParameter (int hostIndex, float value)
{
    for (auto* engine : engines)
        engine->setParameter (Host::engineIndexForHost[hostIndex], value);
}

void EngineRouting::queueChange (int index)
{
    const bool queued = changeQueue.push ([this, index] (ParameterChange& change)
    {
        // The generation before the value: a resynchronisation that starts
        // after this read also reads a value at least as new as ours.
        change.generation = syncGeneration.load (std::memory_order_seq_cst);
        change.index = index;
        change.value = index == Host::reverbTypeIndex ? (float) values.reverbTypeIndexValue() : values.hostValue (index);
    });

    if (! queued)
        changesOverflowed.store (true, std::memory_order_release);
}

void EngineRouting::applyQueuedChanges()
{
    // At most a full queue's worth per block: a thread that keeps queueing as
    // fast as this one applies would otherwise hold the block here for as long
    // as it goes on. What is left waits for the next block.
    const uint32_t generation = syncGeneration.load (std::memory_order_acquire);
    ParameterChange change;
    for (size_t applied = 0; applied < changeQueueCapacity && changeQueue.pop (change); ++applied)
        if (change.generation == generation)
            applyChange (change.index, change.value);

    // Taken after the queue, so whatever did not fit comes after what did; with
    // changes still queued it waits, or an older one would be applied after it.
    if (changeQueue.isEmpty() && changesOverflowed.exchange (false, std::memory_order_acq_rel))
        applyAllCurrentValues();
}

void EngineRouting::applyChange (int index, float value)
{
    // Only a reverb type or a value that feeds the engines is ever queued.
    if (index == Host::reverbTypeIndex)
    {
        startEngineSwitch ((int) value);
    }
    else
    {
        setEngineParameter (index, value);
        engines[(size_t) pendingEngine.load (std::memory_order_relaxed)]->parameterChanged (Host::engineIndexForHost[index]);
    }
}

void EngineRouting::applyAllCurrentValues()
{
    // The order of the changes that did not fit is lost; they all count as made
    // before a selection among them, so the engine heard last gets every value
    // and the incoming one is prepared with the final ones.
    for (int index = Host::stereoOnIndex; index < Host::numHostParameters; ++index)
        applyChange (index, values.hostValue (index));
    applyChange (Host::reverbTypeIndex, (float) values.reverbTypeIndexValue());
}

void EngineRouting::startEngineSwitch (int type)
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
        for (int index = Host::stereoOnIndex; index < Host::numHostParameters; ++index)
            engines[(size_t) type]->parameterChanged (Host::engineIndexForHost[index]);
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

//==============================================================================
void EngineRouting::setSpreadMemoryClearing (bool on) noexcept
{
    spreadMemoryClearing.store (on, std::memory_order_relaxed);
    for (auto* engine : engines)
        engine->setMemoryTracking (on);
}

void EngineRouting::prepareIdleEngines (int n) noexcept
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

void EngineRouting::prepareIdleEnginesAtOnce()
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
