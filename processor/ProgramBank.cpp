/*
 * Implements the bank's value and path accessors. Values go through the current program's active
 * set, which are atomics, and take no lock. Preset paths are read and written under the shared
 * lock. That lock is recursive, so the path accessors that call getProgramPresetPath or
 * setProgramPresetPath take it a second time without blocking.
 */
#include "processor/ProgramBank.h"

void ProgramBank::initialise (const std::array<float, Program::numValues>& initialValues)
{
    currentProgram = 0;

    for (int index = 0; index < numPrograms; ++index)
    {
        auto& program = programs[(size_t) index];
        program.setActiveChannel (0);
        for (int set = 0; set < Program::numSets; ++set)
        {
            // Each set gets its own locked write, and both sets of each of the twelve programs
            // start at "Init.zspr".
            setProgramPresetPath (index, set, "Init.zspr");
            for (int i = 0; i < Program::numValues; ++i)
                program.setValue (set, i, initialValues[(size_t) i]);
        }
    }
}

float ProgramBank::getLiveValue (int index) const noexcept
{
    const auto& program = getCurrent();
    return program.getValue (program.getActiveChannel(), index);
}

void ProgramBank::setLiveValue (int index, float value) noexcept
{
    auto& program = getCurrent();
    program.setValue (program.getActiveChannel(), index, value);
}

float ProgramBank::getStoredProgramValue (int index) const noexcept
{
    // Out-of-range indices read as 0 here and never reach the unchecked program array.
    return index >= 0 && index < Program::numValues ? getLiveValue (index) : 0.0f;
}

void ProgramBank::copyActiveSetOntoOther()
{
    const juce::ScopedLock lock (paths);
    auto& program = getCurrent();
    const int from = program.getActiveChannel();
    // The other set is 1 - from: a live set A (0) is copied onto B (1), and a live B onto A.
    const int to = Program::numSets - 1 - from;

    for (int i = 0; i < Program::numValues; ++i)
        program.setValue (to, i, program.getValue (from, i));
}

//==============================================================================
void ProgramBank::setCurrentPresetPath (const juce::String& path)
{
    const juce::ScopedLock lock (paths); // the current program and set must not change under us
    const int current = getCurrentProgram();
    setProgramPresetPath (current, programs[(size_t) current].getActiveChannel(), path);
}

juce::String ProgramBank::getCurrentPresetPath() const
{
    // Held so that the current program and its active set are read as one pair.
    const juce::ScopedLock lock (paths);
    const int current = getCurrentProgram();
    return getProgramPresetPath (current, programs[(size_t) current].getActiveChannel());
}

juce::String ProgramBank::getPresetPath (int channel) const
{
    const juce::ScopedLock lock (paths); // the current program must not change under us
    return getProgramPresetPath (getCurrentProgram(), channel);
}

juce::String ProgramBank::getProgramPresetPath (int program, int set) const
{
    // The indices are checked before the lock is taken, so a refused call never waits on the lock.
    if (! isProgramIndex (program) || ! isSetIndex (set))
        return {};
    const juce::ScopedLock lock (paths);
    return programs[(size_t) program].presetPath[set];
}

void ProgramBank::setProgramPresetPath (int program, int set, const juce::String& path)
{
    if (! isProgramIndex (program) || ! isSetIndex (set))
        return;
    const juce::ScopedLock lock (paths);
    programs[(size_t) program].presetPath[set] = path;
}
