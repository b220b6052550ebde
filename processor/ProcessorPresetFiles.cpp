#include "SolmiraHX2719AudioProcessor.h"
#include "DocumentFile.h"
#include "PatchLoadResult.h"

juce::File SolmiraHX2719AudioProcessor::resolvePresetPath (const juce::File& presetFolder, const juce::String& storedPath)
{
    // Stored paths keep the backslash separators they were written with on
    // any platform (host state moves between machines); a full path stays one.
    return presetFolder.getChildFile (storedPath.replaceCharacter ('\\', '/'));
}

int SolmiraHX2719AudioProcessor::loadPresetFile (const juce::File& file, PushOrigin origin)
{
    if (! file.existsAsFile())
        return PatchLoadResult::notLoaded;

    const auto document = DocumentFile::read (file);
    return restoreStateXml (document.get(), true, origin);
}

bool SolmiraHX2719AudioProcessor::savePresetFile (const juce::File& file) const
{
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    return DocumentFile::write (createStateXml (true), file);
}

bool SolmiraHX2719AudioProcessor::isPresetFileModified (const juce::File& file) const
{
    const auto document = DocumentFile::read (file);
    return isPresetModified (document.get());
}
