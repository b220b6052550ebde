#pragma once

#include "processor/Program.h"
#include <juce_core/juce_core.h>
#include <array>
#include <atomic>

/** The twelve programs, which of them is current, and the preset file each
    set came from.

    Threads. The values and the set and program indices are atomics (relaxed:
    each stands alone), written by parameter changes on any thread. The preset
    paths are rewritten by a restore on the host's thread while the editor
    reads them, so they are guarded by the lock given at construction: the
    owner's resynchronisation lock, under which a restore also changes the
    current program, so a path of "the current set" never lands in another. */
class ProgramBank final
{
public:
    static constexpr int numPrograms = 12;

    /** pathLock must outlive the bank. */
    explicit ProgramBank (juce::CriticalSection& pathLock) noexcept : paths (pathLock) {}

    static constexpr bool isProgramIndex (int index) noexcept { return index >= 0 && index < numPrograms; }
    static constexpr bool isSetIndex (int set) noexcept { return set >= 0 && set < Program::numSets; }

    /** Program 0 current; every program with set A live, both sets holding
        initialValues and the path "Init.zspr". */
    void initialise (const std::array<float, Program::numValues>& initialValues);

    int getCurrentProgram() const noexcept { return currentProgram.load (std::memory_order_relaxed); }
    /** index must be a program index. */
    void setCurrentProgram (int index) noexcept { currentProgram = index; }

    Program& getProgram (int index) noexcept { return programs[(size_t) index]; }
    const Program& getProgram (int index) const noexcept { return programs[(size_t) index]; }
    Program& getCurrent() noexcept { return programs[(size_t) getCurrentProgram()]; }
    const Program& getCurrent() const noexcept { return programs[(size_t) getCurrentProgram()]; }

    /** The live set: the current program's active set, which mirrors the host
        parameters. index must be a host parameter index. */
    float getLiveValue (int index) const noexcept;
    void setLiveValue (int index, float value) noexcept;

    /** getLiveValue for any index: 0 outside the seven. */
    float getStoredProgramValue (int index) const noexcept;

    /** Copies the current program's live set onto its other set: the values
        only, under the lock, so a restore cannot rewrite the program halfway. */
    void copyActiveSetOntoOther();

    //==============================================================================
    // Preset paths, under the lock. An index outside the programs or sets
    // reads as an empty path and writes nothing.
    void setCurrentPresetPath (const juce::String& path);
    juce::String getCurrentPresetPath() const;
    juce::String getPresetPath (int channel) const;
    juce::String getProgramPresetPath (int program, int set) const;
    void setProgramPresetPath (int program, int set, const juce::String& path);

private:
    juce::CriticalSection& paths;
    std::atomic<int> currentProgram { 0 };
    std::array<Program, numPrograms> programs;

    JUCE_DECLARE_NON_COPYABLE (ProgramBank)
};
