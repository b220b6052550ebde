#pragma once

#include "dsp/gain/SmoothVolume.h"
#include "engines/ActionAnnouncer.h"
#include "engines/EngineMemories.h"
#include "engines/EngineOnOffState.h"
#include "engines/EngineReadiness.h"
#include "engines/EngineTools.h"
#include "engines/ModuleModel.h"
#include "engines/ParameterTable.h"
#include <atomic>
#include <memory>

/** What the five reverb engines share: the six parameters and their common
    cases, the block wrapper with its dry copies and on/off crossfade, the
    dry and wet level ramps, the stereo announcement, and the common steps of
    construction and preparation. An engine adds its members, its decay and
    tone laws, its rate setup and its per-sample cores.

    setParameter, parameterChanged and setStereo may run on another thread
    while the audio thread processes, so what they share with the block
    wrapper and the cores is atomic (relaxed: each value stands alone). */
class ReverbEngineBase : public ModuleModel
{
public:
    static constexpr int numEngineParameters = ParameterTable::numEngineParameters;

    ~ReverbEngineBase() override = default;

    // Block wrapper: the on/off fade around the engine's core.
    void processStereo (float* left, float* right, int n) override;
    void processMono (float* samples, int n) override;

    void setParameter (int index, float value) override;
    void parameterChanged (int index) override;
    float getDefaultValue (int index) override;
    float getParameter (int index) override;
    const char* getParameterName (int index) override;
    void setMaxBlockSize (int n, bool reallocate) override;
    void allocateDryBuffers (int n, bool reallocate) override;
    void prepareForPlay() override;
    void process (float* a, float* b, int n) override;

    void setSampleRate (float fs) override;
    void initialise() override;
    void recalculate() override;
    void resetAndInit() override;
    void forwardReset() override;

    /** What a switch to this engine does to it: resetAndInit(), then
        prepareForPlay(). Both are skipped when prepareAheadStep() has done
        them and nothing changed the engine since, which leaves it the same. */
    void resetAndPrepare();

    /** While the engine is idle: the next step of resetAndPrepare()'s work,
        done ahead of a switch (the reset, or the preparation after it).
        False, doing nothing, when that work is done and still holds. The
        reset clears what is not known clean, so call it once the memories
        are clean for a short step. */
    bool prepareAheadStep();
    bool isPreparedAhead() const noexcept { return readiness.isReady(); }

    /** While the engine is idle (it does not process until its next reset):
        zeroes up to maxBytes more of its memories, so that reset skips them;
        returns the bytes zeroed (0 once they are all clean). */
    size_t clearMemoriesSlice (size_t maxBytes) noexcept { return memories.clearSlice (*this, maxBytes); }
    bool areMemoriesClean() const noexcept { return memories.isClean(); }

    /** Off: every reset clears the memories in full, as a reference does,
        and work done ahead of a switch no longer stands for its own. */
    void setMemoryTracking (bool on) noexcept
    {
        memories.setTracking (*this, on);
        readiness.noteChange();
    }

    void updateOnOff();
    void setStereo (bool on);
    void setOnOff (bool on) noexcept { onOff.store (on, std::memory_order_relaxed); }
    void setDryGain (float level) noexcept;
    void setWetGain (float level) noexcept;
    /** Virtual, so an engine that derives more settings from decay or tone
        (the spring's loop feedbacks and shelves) is reached through this base too. */
    virtual void setDecay (float value) noexcept { decay.store (value, std::memory_order_relaxed); }
    virtual void setTone (float value) noexcept { tone.store (value, std::memory_order_relaxed); }

    // Read-outs for the processor's tests and tools.
    int getOnOffState() const noexcept { return onOffState.load (std::memory_order_relaxed); }
    bool isOn() const noexcept { return onOff.load (std::memory_order_relaxed); }
    bool isStereoOn() const noexcept { return stereoOn.load (std::memory_order_relaxed); }
    float getDecay() const noexcept { return decay.load (std::memory_order_relaxed); }
    float getTone() const noexcept { return tone.load (std::memory_order_relaxed); }
    float getDryLevel() const noexcept { return dryLevel.load (std::memory_order_relaxed); }
    float getWetLevel() const noexcept { return wetLevel.load (std::memory_order_relaxed); }
    int getFadeLength() const noexcept { return fadeLength.load (std::memory_order_relaxed); }
    float getFadeStep() const noexcept { return fadeStep.load (std::memory_order_relaxed); }
    float getWetGain() const noexcept { return wetGain; }
    float getDryGain() const noexcept { return dryGain; }
    int getStereoAnnouncementCount() const noexcept { return stereoAnnouncements.load (std::memory_order_relaxed); }
    int getNonFiniteRecoveryCount() const noexcept { return nonFiniteRecoveries.load (std::memory_order_relaxed); }

    static const char* const stereoAnnouncement;

    /** Listeners of the stereo announcement register here (these hide the
        broadcaster's own): it reaches them from the message thread, and
        costs the thread that changes StereoOn nothing while there are none. */
    void addActionListener (juce::ActionListener* listener) { stereoAnnouncer.addListener (listener); }
    void removeActionListener (juce::ActionListener* listener) { stereoAnnouncer.removeListener (listener); }
    void removeAllActionListeners() { stereoAnnouncer.removeAllListeners(); }

protected:
    ReverbEngineBase() = default;

    /** The end of every engine constructor: name, defaults for all six
        parameters (announcing StereoOn once), then reset and initialise. */
    void finishConstruction (const char* engineName);

    // The engine's per-sample cores, run in place on a whole block.
    virtual void runCoreStereo (float* left, float* right, int n) noexcept = 0;
    virtual void runCoreMono (float* samples, int n) noexcept = 0;

    // Parameter laws: Reverb's default is decay = 0.99 x reverbTaper(value).
    virtual void applyReverb (float value);
    virtual void applyTone (float value) = 0;
    virtual void toneChanged() {}

    // Preparation hooks, in the order prepareForPlay runs them.
    virtual bool resetsOnPrepare() const { return true; }
    virtual void prepareFixedSettings() {}
    virtual void prepareDerivedValues() {}
    virtual void afterLevelTargets() {}

    std::atomic<bool> onOff { true };
    bool lastOnOff = false;
    std::atomic<bool> stereoOn { false };
    std::atomic<float> decay { 0.0f };
    std::atomic<float> tone { 0.0f };
    std::atomic<float> dryLevel { 1.0f };
    std::atomic<float> wetLevel { 1.0f };
    std::atomic<bool> stereoFlag { false };
    std::atomic<bool> stereoFlagSent { false };
    std::unique_ptr<float[]> dryLeft, dryRight;
    std::atomic<int> onOffState { engineOff };
    std::atomic<int> fadeLength { 0 };
    std::atomic<float> fadeStep { 0.0f };
    float wetGain = 0.0f;
    float dryGain = 0.0f;
    SmoothVolume wetVolume, dryVolume;

private:
    void resetAndInitNow();
    void prepareNow();
    void mixFade (float* left, float* right, int n, int state) noexcept;
    void recoverFromNonFinite (float* left, float* right, int n) noexcept;

    // Host automation on the audio thread and a program change elsewhere may
    // both store here. `parameters` still points at it, as plain floats, for
    // the frame's readers: an always lock-free atomic float is laid out as one.
    std::atomic<float> parameterStore[numEngineParameters] {};
    static_assert (std::atomic<float>::is_always_lock_free && sizeof (std::atomic<float>) == sizeof (float));
    int dryCapacity = 0; // floats each dry copy holds; maxBlockSize may be lower after a preparation
    std::atomic<int> stereoAnnouncements { 0 };
    ActionAnnouncer stereoAnnouncer { *this, stereoAnnouncement };
    std::atomic<int> nonFiniteRecoveries { 0 };
    EngineMemories memories;
    EngineReadiness readiness;
};
