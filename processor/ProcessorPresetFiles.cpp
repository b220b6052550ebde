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

    /** Writes the bytes into a temporary file beside the target and replaces
        the target only when all of them are on disk, so a failed save leaves
        an existing preset as it was. The stream reports a failed write call
        but not a short one (a full disk, a file size limit), so the size that
        arrived is checked too. */
    bool replaceFileWhenWhollyWritten (const juce::File& target, const void* data, size_t numBytes)
    {
        juce::TemporaryFile temporary (target);

        {
            juce::FileOutputStream out (temporary.getFile());
            if (! out.openedOk() || ! out.write (data, numBytes))
                return false;

            out.flush();
            if (out.getStatus().failed())
                return false;
        }

        return temporary.getFile().getSize() == (juce::int64) numBytes
               && temporary.overwriteTargetFileWithTemporary();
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

    juce::MemoryOutputStream text;
    createStateXml (true).writeTo (text, juce::XmlElement::TextFormat());
    return replaceFileWhenWhollyWritten (file, text.getData(), text.getDataSize());
}

bool SolmiraHX2719AudioProcessor::isPresetFileModified (const juce::File& file) const
{
    const auto document = readPresetDocument (file);
    return isPresetModified (document.get());
}
