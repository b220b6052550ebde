#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** XML documents kept in files of their own (preset files, the editor's
    settings): read through the guarded parser, since such a file may hold
    anything, and written so that a failed write never leaves a cut-short file. */
namespace DocumentFile
{
    /** The file's document; null when it is missing, unreadable or not a
        document that is safe to parse (PatchDocumentInput). */
    std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    /** Writes the document in the framework's default text format (XML
        declaration, lines wrapped at 60 columns, "\r\n") into a temporary file
        beside the target and replaces the target only when every byte is on
        disk; false otherwise, with an existing file left as it was. The parent
        folder must exist. */
    bool write (const juce::XmlElement& document, const juce::File& file);
} // namespace DocumentFile
