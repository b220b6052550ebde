#include "SolmiraHX2719AudioProcessor.h"
#include "ProductInfo.h"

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

    for (int index = 0; index < numPrograms; ++index)
    {
        auto& program = programs[(size_t) index];
        program.setActiveChannel (0);
        for (int set = 0; set < Program::numSets; ++set)
        {
            setProgramPresetPath (index, set, "Init.zspr");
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

    {
        const ResyncScope resync (*this);
        currentProgram = index;
        pushLiveSetAndResync (PushOrigin::host);
    }

    parametersChanged = true;
    channelChanged = true;
    programChanged = true;
}

const juce::String SolmiraHX2719AudioProcessor::getProgramName (int index)
{
    if (! isProgramIndex (index))
        return {};

    const auto path = getProgramPresetPath (index, programs[(size_t) index].getActiveChannel());
    const auto file = resolvePresetPath (getUserPresetFolder(), path);
    if (file != juce::File())
        return file.getFileNameWithoutExtension();

    // A path that is refused is never read, but the host still shows its last name.
    const auto name = path.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

juce::File SolmiraHX2719AudioProcessor::getUserPresetFolder()
{
    return getUserPresetFolderIn (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

juce::File SolmiraHX2719AudioProcessor::getUserPresetFolderIn (const juce::File& documentsFolder)
{
    return documentsFolder.getChildFile (ProductInfo::companyName)
        .getChildFile ("Presets")
        .getChildFile (ProductInfo::folderName);
}

void SolmiraHX2719AudioProcessor::setCurrentPresetPath (const juce::String& path)
{
    const juce::ScopedLock paths (resyncLock); // the current program and set must not change under us
    const int current = getCurrentProgram();
    setProgramPresetPath (current, programs[(size_t) current].getActiveChannel(), path);
}

juce::String SolmiraHX2719AudioProcessor::getCurrentPresetPath() const
{
    const juce::ScopedLock paths (resyncLock);
    const int current = currentProgram.load (std::memory_order_relaxed);
    return getProgramPresetPath (current, programs[(size_t) current].getActiveChannel());
}

juce::String SolmiraHX2719AudioProcessor::getPresetPath (int channel) const
{
    return getProgramPresetPath (currentProgram.load (std::memory_order_relaxed), channel);
}

juce::String SolmiraHX2719AudioProcessor::getProgramPresetPath (int program, int set) const
{
    if (! isProgramIndex (program) || ! isSetIndex (set))
        return {};
    const juce::ScopedLock paths (resyncLock);
    return programs[(size_t) program].presetPath[set];
}

void SolmiraHX2719AudioProcessor::setProgramPresetPath (int program, int set, const juce::String& path)
{
    if (! isProgramIndex (program) || ! isSetIndex (set))
        return;
    const juce::ScopedLock paths (resyncLock);
    programs[(size_t) program].presetPath[set] = path;
}

float SolmiraHX2719AudioProcessor::getStoredProgramValue (int index) const
{
    if (index < 0 || index >= numHostParameters)
        return 0.0f;
    const auto& program = programs[(size_t) currentProgram.load (std::memory_order_relaxed)];
    return program.getValue (program.getActiveChannel(), index);
}
