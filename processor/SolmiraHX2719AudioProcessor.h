#pragma once

#include "engines/ParameterTable.h"
#include "processor/EngineRouting.h"
#include "processor/ParameterRecord.h"
#include "processor/PresetAccess.h"
#include "processor/ProgramBank.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <limits>
#include <memory>

/** The effect as the host sees it: seven parameters, twelve programs with A
    and B sets, and five reverb engines of which one runs at a time, with a
    crossfade when the reverb type changes and a dry/wet ramp for on/off.
    The engines and all that decides which of them is heard are its
    EngineRouting, the programs its ProgramBank; the processor holds the
    parameters and keeps the two in step.

    Threads. Parameter changes arrive on whichever thread makes them. They
    store the value in the program table and hand the change to the routing,
    which queues it for the audio thread (EngineRouting.h), so the audio
    thread takes no lock of ours. Program changes resynchronise the engines
    with processing suspended (the framework's callback lock is held only to
    flip that state), one at a time under the resynchronisation lock; their
    values reach the engines directly. */
class SolmiraHX2719AudioProcessor final : public juce::AudioProcessor,
                                          public juce::AudioProcessorParameter::Listener,
                                          public HostParameterIndices,
                                          public PresetAccess,
                                          private EngineValueSource
{
public:
    static constexpr int numPrograms = ProgramBank::numPrograms;
    static constexpr int numEngines = EngineRouting::numEngines;

    /** Largest host state block that is read (our states hold about 20 KB);
        a larger one restores nothing. */
    static constexpr int maxStateBytes = 1 << 20;

    static constexpr size_t changeQueueCapacity = EngineRouting::changeQueueCapacity;

    /** Who pushes a set of values into the parameters. The editor's pushes
        (a preset load, the A/B switch) are the user's edits: each parameter
        they change is one edit gesture for the host, and a parameter they
        leave as it was is not announced. The host's own (program changes,
        state restores) carry no gesture, or a host recording automation
        would take loading a project for the user's moves; every value they
        push is announced. */
    enum class PushOrigin
    {
        host,
        editor
    };

    // The host parameter indices (onBypassIndex ... dryLevelIndex) and
    // numHostParameters come from HostParameterIndices (ParameterTable.h).

    /** Engine parameter index that each host index feeds (-1: none): the table's engine slots. */
    static constexpr std::array<int, numHostParameters> engineIndexForHost = ParameterTable::engineSlots();
    static constexpr bool feedsEngines (int index) noexcept { return ParameterTable::feedsEngines (index); }

    /** The one check of a host index that comes from outside. */
    static constexpr bool isHostParameterIndex (int index) noexcept { return index >= 0 && index < numHostParameters; }

    SolmiraHX2719AudioProcessor();
    ~SolmiraHX2719AudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** Most channels a main bus may have: up to 7.1 the VST3 wrapper passes
        the host's channels through; from 9 to 39 it refuses the layout, and
        from 40 it accepts one whose channels it cannot map (a VST3 speaker
        arrangement has 64 bits) and then crashes copying them. */
    static constexpr int maxBusChannels = 8;

    /** Any layout the blocks can process: a main output, and at most
        maxBusChannels on either bus. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // A reverb's tail has no set end: hosts keep calling it after the input
    // stops, and offline renders keep the tail (VST3: kInfiniteTail).
    double getTailLengthSeconds() const override { return std::numeric_limits<double>::infinity(); }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return programBank.getCurrentProgram(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;

    //==============================================================================
    // Parameter routing: the listener checks the index, stores the value in the
    // live set and hands the change to the routing (ProcessorChanges.cpp).
    // handleParameterChange and notifyEngineParameterChanged check theirs.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleParameterChange (int index, float value);
    void notifyEngineParameterChanged (int index);

    /** Sets a host parameter and notifies the host and the listeners. */
    void setParameterValue (int index, float value);

    juce::String getParameterRecordName (int index) const;
    float getNormalisedRecordValue (int index) const;
    const ParameterRecord* getParameterRecord (int index) const noexcept;
    int getNumParameterRecords() const noexcept { return (int) parameterRecords.size(); }

    //==============================================================================
    // Engine resynchronisation. Callers other than prepareToPlay suspend
    // processing and clear enginesSynced before they push values.
    void syncEngines (bool allEngines) { routing.syncEngines (allEngines); }
    void syncEnginesIfPrepared();
    void beginEngineSwitch() { routing.beginEngineSwitch(); }

    static constexpr size_t idleClearBytesPerSample = EngineRouting::idleClearBytesPerSample;
    void setSpreadMemoryClearing (bool on) noexcept { routing.setSpreadMemoryClearing (on); }

    /** Held by every resynchronisation made outside the audio thread (preparation,
        program changes, preset loads, the A/B switch) from its suspension to its
        resumption, so that two of them on different threads never push values,
        reset engines or resume processing in each other's midst. It also guards
        the preset paths, which a restore on the host's thread rewrites while the
        editor reads them. Recursive, so a restore may make a program change
        inside it; never taken on the audio thread. The host hears of pushed
        values only once it is released: a host that answers a value, or waits
        for one of its own threads that is calling us, would otherwise deadlock. */
    juce::CriticalSection& getResyncLock() noexcept { return resyncLock; }

    bool isPrepared() const noexcept { return routing.isPrepared(); }
    bool areEnginesSynced() const noexcept { return routing.areEnginesSynced(); }
    void setEnginesSynced (bool synced) noexcept { routing.setEnginesSynced (synced); }

    //==============================================================================
    // Programs, A/B sets and preset paths.
    void initPrograms();
    Program& getProgram (int index) noexcept { return programBank.getProgram (index); }
    const Program& getProgram (int index) const noexcept { return programBank.getProgram (index); }
    // The preset paths, always under the resynchronisation lock: a restore on
    // the host's thread rewrites them while the editor reads them. A path is
    // stored as storablePresetPath gives it.
    void setCurrentPresetPath (const juce::String& path) { programBank.setCurrentPresetPath (storablePresetPath (path)); }
    juce::String getCurrentPresetPath() const { return programBank.getCurrentPresetPath(); }
    juce::String getPresetPath (int channel) const { return programBank.getPresetPath (channel); }
    juce::String getProgramPresetPath (int program, int set) const { return programBank.getProgramPresetPath (program, set); }
    void setProgramPresetPath (int program, int set, const juce::String& path)
    {
        programBank.setProgramPresetPath (program, set, storablePresetPath (path));
    }

    /** The path as the programs keep it: unchanged, or empty (which names no
        preset) when it is longer than PatchDocumentInput::maxStoredPathBytes
        or holds a character that is no Unicode scalar value. Such a path
        names no file a system could open, and the reader would refuse the
        host state it was written into, so the program never holds one. */
    static juce::String storablePresetPath (const juce::String& path);
    float getStoredProgramValue (int index) const { return programBank.getStoredProgramValue (index); }

    /** The editor's A/B switch. Makes set (0 A, 1 B; others are kept to A or
        B) the current program's live set: its stored values go to the
        parameters while processing is suspended and the engines hear no
        change notice; then the current engine alone is resynchronised (when
        prepared). Once that is done the host is told of each parameter that
        changed, each in an edit gesture of its own; then parametersChanged
        and programChanged are raised (not channelChanged: the caller shows
        the set itself) and the host's display is updated once. */
    void selectABSet (int set);

    /** Copies the current program's live set onto its other set: the seven
        stored values only. The parameters, the preset paths and the flags
        stay as they are and the host is not told. */
    void copyActiveSetOntoOther() { programBank.copyActiveSetOntoOther(); }

    /** Zendra/Presets/SolmiraHX2719 under the user's documents folder
        (UserFolders); juce::File() when no home can hold it. */
    static juce::File getUserPresetFolder();

    /** The same folder under another documents folder (the editor's locations
        may be moved); juce::File() under juce::File(). */
    static juce::File getUserPresetFolderIn (const juce::File& documentsFolder);

    //==============================================================================
    // The patch document: host state, program chunks and preset files.
    // restoreStateXml returns a PatchLoadResult code (PatchLoadResult.h).
    juce::XmlElement createStateXml (bool presetFile) const;
    juce::XmlElement createCurrentProgramXml() const;
    // A preset document's values are pushed as origin says; a host state's
    // always as the host's.
    int restoreStateXml (const juce::XmlElement* document, bool presetFile, PushOrigin origin = PushOrigin::host);
    bool restoreCurrentProgramXml (const juce::XmlElement& document);
    bool isPresetModified (const juce::XmlElement* document) const;

    //==============================================================================
    // Preset files: every read goes through the hardened document reader and
    // every write replaces the file only once the whole document is written.

    /** The file a stored preset path names: relative to the preset folder
        (with "\" or "/" separators) or a full path. Taken by its text alone: a
        path whose ".." segments climb out of the folder, or that starts from
        another root (another drive, a share, a full path elsewhere), gives
        juce::File(), which names no file, so nothing is read. An empty path
        gives the folder itself. */
    static juce::File resolvePresetPath (const juce::File& presetFolder, const juce::String& storedPath);

    /** Loads a preset file into the current set; a PatchLoadResult code
        (notLoaded when the file is missing, not a regular file, too large,
        unreadable or not a document; DocumentFile). The editor's preset menu
        loads as PushOrigin::editor. */
    int loadPresetFile (const juce::File& file, PushOrigin origin = PushOrigin::host);

    /** Writes the current set as a preset file (XML declaration, lines wrapped
        at 60 columns, "\r\n"), creating missing folders; false when the file
        could not be written, in which case an existing file is unchanged. */
    bool savePresetFile (const juce::File& file) const;

    /** True when the file's values differ from the current set by 1e-5 or
        more; false for a file that a load refuses (missing, unreadable, no
        preset, another product's), which never reads as modified. */
    bool isPresetFileModified (const juce::File& file) const;

    //==============================================================================
    // PresetAccess, as the editor's widgets see presets: each delegates to
    // the preset-file operation above (ProcessorPresetAccess.cpp).
    using PresetAccess::loadPreset;
    int loadPreset (const juce::File& file, juce::String& refusal) override;
    bool savePreset (const juce::File& file) override;
    bool differsFromPreset (const juce::File& file) const override;
    void setCurrentPreset (const juce::String& storedPath) override;
    void refreshHostDisplay() override;

    //==============================================================================
    // Read-outs for tests and tools; the block state belongs to the audio thread.
    ReverbEngineBase& getEngine (int index) noexcept { return routing.getEngine (index); }
    int getCurrentEngine() const noexcept { return routing.getCurrentEngine(); }
    int getPendingEngine() const noexcept { return routing.getPendingEngine(); }
    bool isCrossfading() const noexcept { return routing.isCrossfading(); }
    int getRampLength() const noexcept { return routing.getRampLength(); }
    int getBlockSize() const noexcept { return routing.getBlockSize(); }
    int getAllocatedBlockSize() const noexcept { return routing.getAllocatedBlockSize(); }
    float getWetGain() const noexcept { return routing.getWetGain(); }

    //==============================================================================
    juce::AudioParameterBool* onBypassParameter = nullptr;
    juce::AudioParameterChoice* reverbTypeParameter = nullptr;
    juce::AudioParameterBool* stereoOnParameter = nullptr;
    juce::AudioParameterFloat* reverbParameter = nullptr;
    juce::AudioParameterFloat* toneParameter = nullptr;
    juce::AudioParameterFloat* wetLevelParameter = nullptr;
    juce::AudioParameterFloat* dryLevelParameter = nullptr;

    // Change flags the editor polls and clears.
    std::atomic<bool> programChanged { false };
    std::atomic<bool> parametersChanged { false };
    std::atomic<bool> channelChanged { false };

private:
    /** The one resynchronisation sequence of program changes and A/B
        switches: pushes the current program's live set into the parameters
        with processing suspended, then resets the current engine to them.
        Only inside a ResyncScope, which tells the host afterwards. */
    void pushLiveSetAndResync (PushOrigin origin);

    /** The resynchronisation lock for a scope. Pushes inside it only note
        what the host is to hear; the outermost scope tells the host once it
        has released the lock (ProcessorPushes.cpp). */
    class ResyncScope final
    {
    public:
        explicit ResyncScope (SolmiraHX2719AudioProcessor& p);
        ~ResyncScope();

    private:
        SolmiraHX2719AudioProcessor& owner;
        JUCE_DECLARE_NON_COPYABLE (ResyncScope)
    };

    /** What the host is still to hear of one parameter after a push. */
    struct Announcement
    {
        bool due = false;
        bool asGesture = false; // every push of it in the scope was the editor's
        float before = 0.0f;    // the parameter's value before the first push
        float pushed = 0.0f;    // the last value pushed, as the listeners get it
        float held = 0.0f;      // what the parameter held after that push
    };
    using Announcements = std::array<Announcement, numHostParameters>;

    /** Sets a parameter without telling anyone and routes the value as its
        listener would, noting the announcement; under the lock only. */
    void pushValue (int index, float value, PushOrigin origin);
    void announce (const Announcements& due);
    void announceValue (int index, float value);
    bool isOwnAnnouncement (int index, float value) const;

    /** handleParameterChange on an index already checked: the listener's route. */
    void storeAndRouteChange (int index, float value);

    void createParameters();
    void addHostParameter (juce::RangedAudioParameter* parameter);
    // What the routing reads (EngineValueSource).
    float hostValue (int index) const override;
    int reverbTypeIndexValue() const override;
    void processPreparedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    // Building blocks of the patch document.
    void writeValueElement (juce::XmlElement& parent, int program, int set, int index, int maxValue, bool isChoice) const;
    void writeChannelValues (juce::XmlElement& parent, int program, int set) const;
    void readChannelValues (const juce::XmlElement* first, int program, int set);
    void applyValuesToParameters (const juce::XmlElement* first, PushOrigin origin);
    void findParameterRecordByName (const juce::XmlElement& element, int& maxValue, float& stored) const;

    std::unique_ptr<juce::XmlElement> heldStateDocument;
    juce::CriticalSection resyncLock;
    ProgramBank programBank { resyncLock };
    std::vector<ParameterRecord> parameterRecords;
    std::array<juce::RangedAudioParameter*, numHostParameters> hostParameters {};
    int resyncDepth = 0;               // nested ResyncScopes; under the lock
    Announcements pendingAnnouncements; // under the lock

    // Last, so the engines go first: nothing they reach outlives them.
    EngineRouting routing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolmiraHX2719AudioProcessor)
};
