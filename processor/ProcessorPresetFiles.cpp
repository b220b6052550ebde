#include "SolmiraHX2719AudioProcessor.h"
#include "PatchDocumentInput.h"
#include "PatchLoadResult.h"

namespace
{
    /** A preset file's document; null when the file cannot be read or does
        not hold a document that is safe to parse (preset files come from
        anywhere: other machines, downloads, other products). */
    std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return {};

        return PatchDocumentInput::parseBytes (bytes.getData(), bytes.getSize());
    }
} // namespace

juce::File SolmiraHX2719AudioProcessor::resolvePresetPath (const juce::File& presetFolder, const juce::String& storedPath)
{
    // Stored paths keep the backslash separators they were written with on
    // any platform (host state moves between machines); a full path stays one.
    return presetFolder.getChildFile (storedPath.replaceCharacter ('\\', '/'));
}

int SolmiraHX2719AudioProcessor::loadPresetFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return PatchLoadResult::notLoaded;

    const auto document = readPresetDocument (file);
    return restoreStateXml (document.get(), true);
}

bool SolmiraHX2719AudioProcessor::savePresetFile (const juce::File& file) const
{
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    // The framework writes into a temporary file beside the target and
    // replaces the target only when the whole document is on disk, so a
    // failed save leaves an existing preset as it was.
    return createStateXml (true).writeTo (file, juce::XmlElement::TextFormat());
}

bool SolmiraHX2719AudioProcessor::isPresetFileModified (const juce::File& file) const
{
    const auto document = readPresetDocument (file);
    return isPresetModified (document.get());
}
