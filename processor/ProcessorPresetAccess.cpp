#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/DocumentFile.h"
#include "processor/PatchLoadResult.h"
#include "processor/ProductInfo.h"

namespace
{
    /** Why a preset file was not loaded, as the alert tells the user. */
    juce::String refusalOf (DocumentFile::Status status, int result)
    {
        switch (status)
        {
            case DocumentFile::Status::missing:
                return "The file is missing.";
            case DocumentFile::Status::notRegularFile:
                return "It is not a regular file.";
            case DocumentFile::Status::tooLarge:
                // The cap on a line of its own, its number and unit joined by a
                // no-break space: the alert's layout breaks a line that overflows
                // at any space, the no-break one included.
                return "It is too large.\nA preset holds at most " + juce::String (DocumentFile::maxFileBytes >> 20)
                       + juce::String::charToString (0x00a0) + "MiB.";
            case DocumentFile::Status::unreadable:
                return "It could not be read.";
            case DocumentFile::Status::notADocument:
                return "It is not a document that " + juce::String (ProductInfo::name) + " can read.";
            case DocumentFile::Status::ok:
            default:
                break;
        }
        if (result == PatchLoadResult::otherProduct)
            return "It is a preset of another product.";
        return "It is not a " + juce::String (ProductInfo::name) + " preset.";
    }
} // namespace

juce::File PresetAccess::resolve (const juce::File& presetFolder, const juce::String& storedPath)
{
    return SolmiraHX2719AudioProcessor::resolvePresetPath (presetFolder, storedPath);
}

juce::File PresetAccess::userFolderIn (const juce::File& documentsFolder)
{
    return SolmiraHX2719AudioProcessor::getUserPresetFolderIn (documentsFolder);
}

int SolmiraHX2719AudioProcessor::loadPreset (const juce::File& file, juce::String& refusal)
{
    // A preset the user picks is the user's edit of each value it changes.
    const auto read = DocumentFile::load (file);
    const int result = restoreStateXml (read.document.get(), true, PushOrigin::editor);

    const bool applied = result == PatchLoadResult::loaded || result == PatchLoadResult::newerVersion;
    refusal = applied ? juce::String() : refusalOf (read.status, result);
    return result;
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
