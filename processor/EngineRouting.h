#pragma once

#include "engines/ConcertHallReverb.h"
#include "engines/ParameterTable.h"
#include "engines/PlateReverb3.h"
#include "engines/RoomReverb.h"
#include "engines/ShimmerReverb.h"
#include "engines/SpringReverb.h"
#include "processor/ParameterChangeQueue.h"
#include <array>
#include <atomic>
#include <memory>

/** Where the routing reads the host parameters when it needs their values: on
    whichever thread queues a change, and on the audio thread. */
class EngineValueSource
{
public:
    virtual ~EngineValueSource() = default;

    /** A host parameter's normalised value (host index 0 to 6). */
    virtual float hostValue (int index) const = 0;

    /** The reverb type as the choice parameter holds it: its snapped index, 0 to 4. */
    virtual int reverbTypeIndexValue() const = 0;
};

/** The five reverb engines and what decides which of them is heard: the queue
    of parameter changes on their way to the audio thread, the current and the
    pending engine, the crossfade between them, the dry/wet ramp of on/off,
    and the preparation of idle engines ahead of a switch.

    Threads. Parameter changes arrive on whichever thread makes them
    (hostParameterChanged, notifyEngineParameterChanged, beginEngineSwitch).
    Once prepared they only queue the change, with the value read as it is
    queued, also while another thread resynchronises the engines (the change
    then waits for it); the audio thread applies the queued changes in
    the order they were made at the start of its next block (processBlock): the
    value into all five engines, the notice to the engine pending at that
    point, the switch where it falls. So an incoming engine is prepared with
    exactly the values made before its selection, its reset and preparation
    never overlap its processing, and the audio thread takes no lock.
    prepare and syncEngines run only while no block can (the owner's
    preparation, or processing suspended). */
class EngineRouting final
{
public:
    static constexpr int numEngines = ParameterTable::numReverbTypes;

    /** Parameter changes that can wait for the next block; a host delivers a
        few per block. More make the next block resynchronise every value. It
        is also the most a block applies, however fast other threads queue. */
    static constexpr size_t changeQueueCapacity = 256;

    /** Each block zeroes a slice of the idle engines' memories (at most this
        many bytes per sample of the block, in total), so that an engine is
        clean when selected and its reset skips the long clears. A block with
        nothing to zero and no crossfade takes one step of an idle engine's
        reset and preparation instead, so a switch to it skips both. */
    static constexpr size_t idleClearBytesPerSample = 2048;

    /** values must outlive the routing. */
    explicit EngineRouting (const EngineValueSource& values);

    //==============================================================================
    /** Sizes the scratch buffers, gives every engine the rate and block size
        and synchronises them all. A rate or block size that no engine can run
        at leaves the routing unprepared, and blocks pass through. */
    void prepare (double sampleRate, int maximumExpectedSamplesPerBlock);

    /** Puts the engines into the state of the current values at once, without
        crossfades: all five, or only the one that becomes current (the others
        take the values alone). Changes queued before it are part of it and
        are dropped. */
    void syncEngines (bool allEngines);

    /** Off: no slices and no work ahead; every engine reset clears its
        memories in full, and a switch resets and prepares the incoming
        engine in its own block. Only while no block runs. */
    void setSpreadMemoryClearing (bool on) noexcept;

    bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire); }
    bool areEnginesSynced() const noexcept { return enginesSynced.load (std::memory_order_acquire); }
    void setEnginesSynced (bool synced) noexcept { enginesSynced.store (synced, std::memory_order_release); }

    //==============================================================================
    // Changes, from any thread. index is a host index the caller has checked.

    /** A host parameter changed: once prepared it is queued for the audio
        thread, synchronised or not; before that nothing processes, and a
        value that feeds the engines goes straight into all five. */
    void hostParameterChanged (int index);

    /** A value pushed by a resynchronisation's caller (processing suspended):
        before the first preparation it goes into all five engines; after it,
        the resynchronisation that follows reads it. */
    void pushedValueChanged (int index);

    /** The queued part of hostParameterChanged alone: nothing unless synchronised. */
    void notifyEngineParameterChanged (int index);

    /** Queues a switch to the engine of the current reverb type, once prepared. */
    void beginEngineSwitch();

    /** Hands a host parameter's value to all five engines. */
    void setEngineParameter (int hostIndex, float value);

    //==============================================================================
    /** The audio thread's block, in place on channel 0 (left) and 1 (right,
        null without one); stereo when the block has two output channels.
        Applies the queued changes, then runs the current engine, the
        crossfade and the dry/wet ramp. False when the effect is fully off: no
        engine ran and the input is left as it was. Only once prepared. */
    bool processBlock (float* left, float* right, int n, bool stereo);

    //==============================================================================
    // Read-outs for tests and tools; the block state belongs to the audio thread.
    ReverbEngineBase& getEngine (int index) noexcept { return *engines[(size_t) index]; }
    int getCurrentEngine() const noexcept { return currentEngine.load (std::memory_order_relaxed); }
    int getPendingEngine() const noexcept { return pendingEngine.load (std::memory_order_relaxed); }
    bool isCrossfading() const noexcept { return crossfading.load (std::memory_order_relaxed); }
    int getRampLength() const noexcept { return rampLength; }
    int getBlockSize() const noexcept { return blockSize; }
    int getAllocatedBlockSize() const noexcept { return allocatedBlockSize; }
    float getWetGain() const noexcept { return wetGain; }

private:
    bool queuesChange (int index) const noexcept;
    void queueChange (int index);
    void applyQueuedChanges();
    void applyChange (int index, float value);
    void applyAllCurrentValues();
    void startEngineSwitch (int type);
    void prepareIdleEngines (int n) noexcept;
    void prepareIdleEnginesAtOnce();
    void allocateScratchBuffers (int n);
    void runEngine (int index, float* left, float* right, int n, bool stereo);
    void crossfadeEngines (float* left, float* right, int n, int incoming) noexcept;
    void rampDryWet (float* left, float* right, int n) noexcept;

    const EngineValueSource& values;

    // Constructed in engine order (the order of the reverb types), destroyed in reverse.
    RoomReverb roomReverb;
    ConcertHallReverb hallReverb;
    PlateReverb3 plateReverb;
    SpringReverb springReverb;
    ShimmerReverb shimmerReverb;
    std::array<ReverbEngineBase*, numEngines> engines;

    std::atomic<bool> prepared { false };
    std::atomic<bool> enginesSynced { false };

    // Block state: written by the audio thread, and by prepare and syncEngines
    // only while no block can run.
    int blockSize = 512;
    int allocatedBlockSize = 0;
    int rampLength = 2048;
    float rampStep = 1.0f / 2048.0f;
    std::unique_ptr<float[]> dryL, dryR;
    bool effectOn = true;
    int rampCounter = 2048;
    float wetIncrement = 0.0f;
    float wetGain = 1.0f;
    float wetTarget = 1.0f;
    std::unique_ptr<float[]> crossfadeL, crossfadeR;
    std::atomic<int> currentEngine { 0 };
    std::atomic<int> pendingEngine { 0 };
    std::atomic<bool> crossfading { false };
    float crossfadeGain = 0.0f;
    float crossfadeStep = 0.0f;

    // Changes from any thread, applied by the audio thread at the start of a
    // block. A change that found the queue full raises the overflow flag; one
    // queued before the last resynchronisation (an older generation) is dropped.
    ParameterChangeQueue<changeQueueCapacity> changeQueue;
    std::atomic<bool> changesOverflowed { false };
    std::atomic<uint32_t> syncGeneration { 0 };

    std::atomic<bool> spreadMemoryClearing { true };

    JUCE_DECLARE_NON_COPYABLE (EngineRouting)
};
