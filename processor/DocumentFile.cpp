#include "DocumentFile.h"
#include "PatchDocumentInput.h"

std::unique_ptr<juce::XmlElement> DocumentFile::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};

    return PatchDocumentInput::parseBytes (bytes.getData(), bytes.getSize());
}

bool DocumentFile::write (const juce::XmlElement& document, const juce::File& file)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());

    // The framework's own file writer reports a failed write call but not a
    // short one (a full disk, a file size limit), so the size that arrived is
    // checked before the temporary file replaces the target.
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (text.getData(), text.getDataSize()))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return temporary.getFile().getSize() == (juce::int64) text.getDataSize()
           && temporary.overwriteTargetFileWithTemporary();
}
