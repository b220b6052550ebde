#include "processor/SolmiraHX2719AudioProcessor.h"

juce::File PresetAccess::resolve (const juce::File& presetFolder, const juce::String& storedPath)
{
    return SolmiraHX2719AudioProcessor::resolvePresetPath (presetFolder, storedPath);
}

juce::File PresetAccess::userFolderIn (const juce::File& documentsFolder)
{
    return SolmiraHX2719AudioProcessor::getUserPresetFolderIn (documentsFolder);
}

int SolmiraHX2719AudioProcessor::loadPreset (const juce::File& file)
{
    // A preset the user picks is the user's edit of each value it changes.
    return loadPresetFile (file, PushOrigin::editor);
}

bool SolmiraHX2719AudioProcessor::savePreset (const juce::File& file)
{
    return savePresetFile (file);
}

bool SolmiraHX2719AudioProcessor::differsFromPreset (const juce::File& file) const
{
    return isPresetFileModified (file);
}

void SolmiraHX2719AudioProcessor::setCurrentPreset (const juce::String& storedPath)
{
    setCurrentPresetPath (storedPath);
}

void SolmiraHX2719AudioProcessor::refreshHostDisplay()
{
    updateHostDisplay();
}
