#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** XML documents kept in files of their own (preset files, the editor's
    settings): read through the guarded parser, since such a file may hold
    anything, and written so that a failed write never leaves a cut-short file. */
namespace DocumentFile
{
    /** Largest file that is read: presets and settings hold a few KB. */
    constexpr juce::int64 maxFileBytes = (juce::int64) 1 << 20;

    /** How a read ended; each refusal reads nothing further. */
    enum class Status
    {
        ok,             // a document that is safe to parse, parsed
        missing,        // no file at that path
        notRegularFile, // a folder, FIFO, device or socket: never opened for reading
        tooLarge,       // above maxFileBytes, as stated or as read
        unreadable,     // the file could not be opened or read
        notADocument    // its bytes are no document that is safe to parse
    };

    struct Read
    {
        Status status = Status::missing;
        std::unique_ptr<juce::XmlElement> document; // set only with Status::ok
    };

    /** Reads a regular file of at most maxFileBytes and parses it. Never
        blocks on a FIFO, device or socket (the type is checked before the
        file is opened, without blocking, and again on what was opened), and
        reads at most maxFileBytes + 1 bytes whatever size the file states. */
    Read load (const juce::File& file);

    /** The document of load, or null for any refusal. */
    std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    /** Writes the document in the framework's default text format (XML
        declaration, lines wrapped at 60 columns, "\r\n") into a temporary file
        beside the target and replaces the target only when every byte is on
        disk; false otherwise, with an existing file left as it was. The parent
        folder must exist. */
    bool write (const juce::XmlElement& document, const juce::File& file);
} // namespace DocumentFile
