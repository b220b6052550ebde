#include "processor/DocumentFile.h"
#include "processor/PatchDocumentInput.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #define SOLMIRA_POSIX_FILES 1
#else
 #define SOLMIRA_POSIX_FILES 0
#endif

namespace
{
    using DocumentFile::maxFileBytes;
    using DocumentFile::Status;

    struct Bytes
    {
        Status status = Status::unreadable;
        juce::MemoryBlock data;
    };

#if SOLMIRA_POSIX_FILES
    Status statusOfFailedCall (int error) noexcept
    {
        return error == ENOENT || error == ENOTDIR ? Status::missing : Status::unreadable;
    }

    Status checkType (const struct stat& info) noexcept
    {
        if (! S_ISREG (info.st_mode))
            return Status::notRegularFile;
        return info.st_size > (off_t) maxFileBytes ? Status::tooLarge : Status::ok;
    }

    /** Closes the descriptor when the read is over, whichever way it ends. */
    struct Descriptor
    {
        explicit Descriptor (int d) noexcept : fd (d) {}
        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }
        int fd;
        JUCE_DECLARE_NON_COPYABLE (Descriptor)
    };

    Bytes readBytes (const juce::File& file)
    {
        const auto path = file.getFullPathName().toRawUTF8();
        Bytes result;

        // The type first, without opening: opening a FIFO for reading waits
        // for a writer, and a device may never end.
        struct stat info {};
        if (::stat (path, &info) != 0)
            return { statusOfFailedCall (errno), {} };
        if ((result.status = checkType (info)) != Status::ok)
            return result;

        // Opened without blocking, in case the path was swapped for a FIFO
        // meanwhile, and the type checked again on what was opened.
        const Descriptor d (::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (d.fd < 0)
            return { statusOfFailedCall (errno), {} };
        if (::fstat (d.fd, &info) != 0)
            return { Status::unreadable, {} };
        if ((result.status = checkType (info)) != Status::ok)
            return result;

        const int flags = ::fcntl (d.fd, F_GETFL);
        if (flags == -1 || ::fcntl (d.fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
            return { Status::unreadable, {} };

        // At most one byte past the cap, whatever size the file stated: it may grow.
        constexpr auto limit = (size_t) maxFileBytes + 1;
        result.data.setSize ((size_t) info.st_size + 1);
        size_t total = 0;
        while (total < limit)
        {
            if (total == result.data.getSize())
                result.data.setSize (limit);
            const auto got = ::read (d.fd, static_cast<char*> (result.data.getData()) + total, result.data.getSize() - total);
            if (got == 0)
                break;
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                return { Status::unreadable, {} };
            }
            total += (size_t) got;
        }

        result.data.setSize (total);
        result.status = total > (size_t) maxFileBytes ? Status::tooLarge : Status::ok;
        return result;
    }
#else
    // Elsewhere the framework's calls: a regular file by its stated size,
    // read through a stream that stops one byte past the cap.
    Bytes readBytes (const juce::File& file)
    {
        if (! file.exists())
            return { Status::missing, {} };
        if (! file.existsAsFile())
            return { Status::notRegularFile, {} };
        if (file.getSize() > maxFileBytes)
            return { Status::tooLarge, {} };

        juce::FileInputStream in (file);
        if (! in.openedOk())
            return { Status::unreadable, {} };

        Bytes result;
        {
            juce::MemoryOutputStream out (result.data, false);
            out.writeFromInputStream (in, maxFileBytes + 1);
        }
        result.status = in.getStatus().failed() ? Status::unreadable
                        : (juce::int64) result.data.getSize() > maxFileBytes ? Status::tooLarge
                                                                              : Status::ok;
        return result;
    }
#endif
} // namespace

DocumentFile::Read DocumentFile::load (const juce::File& file)
{
    if (file == juce::File())
        return { Status::missing, {} };

    auto bytes = readBytes (file);
    if (bytes.status != Status::ok)
        return { bytes.status, {} };

    auto document = PatchDocumentInput::parseBytes (bytes.data.getData(), bytes.data.getSize());
    if (document == nullptr)
        return { Status::notADocument, {} };
    return { Status::ok, std::move (document) };
}

std::unique_ptr<juce::XmlElement> DocumentFile::read (const juce::File& file)
{
    return load (file).document;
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
