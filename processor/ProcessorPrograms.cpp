#include "SolmiraHX2719AudioProcessor.h"

namespace
{
    bool isProgramIndex (int index) noexcept
    {
        return index >= 0 && index < SolmiraHX2719AudioProcessor::numPrograms;
    }

    bool isSetIndex (int set) noexcept
    {
        return set >= 0 && set < Program::numSets;
    }
} // namespace

void SolmiraHX2719AudioProcessor::initPrograms()
{
    currentProgram = 0;

    for (auto& program : programs)
    {
        program.setActiveChannel (0);
        for (int set = 0; set < Program::numSets; ++set)
        {
            program.presetPath[set] = "Init.zspr";
            for (const auto& record : parameterRecords)
            {
                const float v = record.normalisedInitialValue();
                program.setValue (set, record.parameterIndex, v);
                hostParameters[(size_t) record.parameterIndex]->setValue (v);
            }
        }
    }
}

void SolmiraHX2719AudioProcessor::setCurrentProgram (int index)
{
    if (! isProgramIndex (index))
        return;

    // One resynchronisation at a time: another thread's could otherwise resume
    // processing while this one is still pushing values and resetting the engine.
    const juce::ScopedLock resync (resyncLock);
    currentProgram = index;

    // Blocks output silence while the values go in and the engine is resynchronised;
    // with enginesSynced false the pushes start no crossfade and send no notice.
    suspendProcessing (true);
    setEnginesSynced (false);

    const auto& program = programs[(size_t) index];
    const int set = program.getActiveChannel();
    for (int i = 0; i < (int) parameterRecords.size(); ++i)
        setParameterValue (i, program.getValue (set, i));

    if (isPrepared())
        syncEngines (false);

    suspendProcessing (false);

    parametersChanged = true;
    channelChanged = true;
    programChanged = true;
}

const juce::String SolmiraHX2719AudioProcessor::getProgramName (int index)
{
    if (! isProgramIndex (index))
        return {};

    const juce::ScopedLock paths (resyncLock); // a restore on the host's thread may be writing them
    const auto& program = programs[(size_t) index];
    return resolvePresetPath (getUserPresetFolder(), program.presetPath[program.getActiveChannel()])
        .getFileNameWithoutExtension();
}

juce::File SolmiraHX2719AudioProcessor::getUserPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Zendra")
        .getChildFile ("Presets")
        .getChildFile ("SolmiraHX2719");
}

void SolmiraHX2719AudioProcessor::setCurrentPresetPath (const juce::String& path)
{
    const juce::ScopedLock paths (resyncLock);
    auto& program = programs[(size_t) getCurrentProgram()];
    program.presetPath[program.getActiveChannel()] = path;
}

juce::String SolmiraHX2719AudioProcessor::getCurrentPresetPath() const
{
    const juce::ScopedLock paths (resyncLock);
    const auto& program = programs[(size_t) currentProgram.load (std::memory_order_relaxed)];
    return program.presetPath[program.getActiveChannel()];
}

juce::String SolmiraHX2719AudioProcessor::getPresetPath (int channel) const
{
    if (! isSetIndex (channel))
        return {};
    const juce::ScopedLock paths (resyncLock);
    return programs[(size_t) currentProgram.load (std::memory_order_relaxed)].presetPath[channel];
}

float SolmiraHX2719AudioProcessor::getStoredProgramValue (int index) const
{
    if (index < 0 || index >= numHostParameters)
        return 0.0f;
    const auto& program = programs[(size_t) currentProgram.load (std::memory_order_relaxed)];
    return program.getValue (program.getActiveChannel(), index);
}
