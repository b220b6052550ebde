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

    struct Bytes
    {
        Status status = Status::missing; // never notADocument: nothing is parsed
        juce::MemoryBlock data;          // set only with Status::ok
    };

    /** The bytes of a file, read under the same rules as load, unparsed:
        for files that are copied rather than read as documents. */
    Bytes loadBytes (const juce::File& file);

    /** Reads a regular file of at most maxFileBytes and parses it. Never
        blocks on a FIFO, device or socket (the type is checked before the
        file is opened, without blocking, and again on what was opened), nor
        on a regular file that has nothing to give yet (it is unreadable: the
        reads stay non-blocking), gives up after two seconds of reading, and
        reads at most maxFileBytes + 1 bytes whatever size the file states. */
    Read load (const juce::File& file);

    /** The document of load, or null for any refusal. */
    std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    /** What writeFile does where a file (or a link) of that name stands. */
    enum class Existing
    {
        replace, // the name is given to the new file; a link is replaced, never followed
        keep     // nothing is written, and the result is false
    };

    /** Writes everything content holds as the file: into a new temporary file
        beside it (never opened through a link), which is put on disk and only
        then renamed to the file's name, after which the folder is put on disk
        too. So a crash or power loss at any moment leaves the old file or the
        new one whole, never a part. False when anything failed, with what
        stood there left as it was and no temporary file left. The parent
        folder must exist.

        Content larger than the process may write to a file (the soft
        RLIMIT_FSIZE, which a host may run under) is refused before anything
        is created, and a stream of unknown length is stopped at that limit:
        writing past it would raise SIGXFSZ, which by default ends the host,
        and a plug-in must not change the host's signal handling. */
    bool writeFile (const juce::File& file, juce::InputStream& content, Existing existing);

    /** Writes the document in the framework's default text format (XML
        declaration, lines wrapped at 60 columns, "\r\n") with writeFile,
        replacing what stands there. */
    bool write (const juce::XmlElement& document, const juce::File& file);
} // namespace DocumentFile
