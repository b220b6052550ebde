#include "processor/DocumentFile.h"
#include "processor/PatchDocumentInput.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <limits>
 #include <optional>
 #include <sys/resource.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #include <memory>
 #include <string>
 #define SOLMIRA_POSIX_FILES 1
#else
 #define SOLMIRA_POSIX_FILES 0
#endif

namespace
{
    using DocumentFile::Bytes;
    using DocumentFile::maxFileBytes;
    using DocumentFile::Status;

    // Longest a read may take: a local file of the cap takes milliseconds.
    constexpr double maxReadMilliseconds = 2000.0;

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

        // Still without blocking: a regular file may have nothing yet and wait
        // for more (/proc/kmsg), and is then unreadable. A file that keeps
        // trickling is given a while, not for ever.
        constexpr auto limit = (size_t) maxFileBytes + 1;
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + maxReadMilliseconds;
        result.data.setSize ((size_t) info.st_size + 1);
        size_t total = 0;
        while (total < limit)
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return { Status::unreadable, {} };
            if (total == result.data.getSize())
                result.data.setSize (limit);
            const auto got = ::read (d.fd, static_cast<char*> (result.data.getData()) + total, result.data.getSize() - total);
            if (got == 0)
                break;
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                return { Status::unreadable, {} }; // EAGAIN among them
            }
            total += (size_t) got;
        }

        if (total > (size_t) maxFileBytes)
            return { Status::tooLarge, {} };
        result.data.setSize (total);
        result.status = Status::ok;
        return result;
    }

    /** The most bytes this process may write to a file: the soft limit, as
        the hard one only caps what the soft one may be raised to. */
    juce::int64 fileSizeLimit() noexcept
    {
        struct rlimit limit {};
        if (::getrlimit (RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
            || limit.rlim_cur > (rlim_t) std::numeric_limits<juce::int64>::max())
            return std::numeric_limits<juce::int64>::max();
        return (juce::int64) limit.rlim_cur;
    }

    /** Removes the temporary file unless it was handed over. */
    struct TemporaryName
    {
        TemporaryName (int folder, std::string leaf) noexcept : folderFd (folder), name (std::move (leaf)) {}
        ~TemporaryName()
        {
            if (! name.empty())
                ::unlinkat (folderFd, name.c_str(), 0);
        }
        int folderFd;
        std::string name;
        JUCE_DECLARE_NON_COPYABLE (TemporaryName)
    };

    /** Writes content from the file's start, never past limit bytes. */
    bool writeAll (int fd, juce::InputStream& content, juce::int64 limit)
    {
        char buffer[16384];
        for (juce::int64 total = 0;;)
        {
            const int got = content.read (buffer, (int) sizeof (buffer));
            if (got < 0)
                return false;
            if (got == 0)
                return content.isExhausted();
            if (got > limit - total)
                return false; // the write would raise SIGXFSZ
            total += got;
            for (int done = 0; done < got;)
            {
                const auto written = ::write (fd, buffer + done, (size_t) (got - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return false; // the disk is full, or the file at its size limit
                done += (int) written;
            }
        }
    }

    // Creates the temporary file beside the target, never through a link
    // (O_EXCL refuses any name that stands, dangling links too), fills it
    // and puts it on disk; then the rename, and the folder on disk.
    bool writeFileOnDisk (const juce::File& file, juce::InputStream& content, DocumentFile::Existing existing)
    {
        const auto limit = fileSizeLimit();
        const auto length = content.getTotalLength();
        if (length >= 0 && length - content.getPosition() > limit)
            return false;

        const Descriptor folder (::open (file.getParentDirectory().getFullPathName().toRawUTF8(),
                                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.fd < 0)
            return false;

        const std::string leaf = file.getFileName().toRawUTF8();
        // Every return from here on removes the temporary file, unless renamed.
        std::optional<TemporaryName> temporary;
        int fd = -1;
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
        {
            // Hidden, and short enough beside a target of the longest name.
            auto name = ".solmira-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).toStdString() + ".tmp";
            fd = ::openat (folder.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0)
                temporary.emplace (folder.fd, std::move (name));
            else if (errno != EEXIST)
                return false;
        }
        if (fd < 0)
            return false;

        {
            const Descriptor out (fd);
            if (! writeAll (out.fd, content, limit) || ::fsync (out.fd) != 0)
                return false;
        }

        const char* from = temporary->name.c_str();
        if (existing == DocumentFile::Existing::keep)
        {
            // A link is made only where no name stands, a dangling link's included.
            if (::linkat (folder.fd, from, folder.fd, leaf.c_str(), 0) != 0)
            {
                struct stat info {};
                if (errno == EEXIST || ::fstatat (folder.fd, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                    return false;
                // A file system without hard links: the name was free a moment ago.
                if (::renameat (folder.fd, from, folder.fd, leaf.c_str()) != 0)
                    return false;
                temporary->name.clear();
            }
        }
        else if (::renameat (folder.fd, from, folder.fd, leaf.c_str()) != 0)
        {
            return false; // a folder in the way, or the disk refused
        }
        else
        {
            temporary->name.clear(); // renamed: a link in the way is replaced, never followed
        }

        return ::fsync (folder.fd) == 0;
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

    bool writeFileOnDisk (const juce::File& file, juce::InputStream& content, DocumentFile::Existing existing)
    {
        // The framework's own file writer reports a failed write call but not a
        // short one (a full disk, a file size limit), so the size that arrived is
        // checked before the temporary file replaces the target.
        juce::TemporaryFile temporary (file);
        juce::int64 expected = 0;
        {
            juce::FileOutputStream out (temporary.getFile());
            if (! out.openedOk())
                return false;
            expected = out.writeFromInputStream (content, -1);
            if (! content.isExhausted())
                return false;
            out.flush(); // to disk, not only to the system
            if (out.getStatus().failed())
                return false;
        }

        if (existing == DocumentFile::Existing::keep && (file.exists() || file.isSymbolicLink()))
            return false;
        return temporary.getFile().getSize() == expected && temporary.overwriteTargetFileWithTemporary();
    }
#endif
} // namespace

DocumentFile::Bytes DocumentFile::loadBytes (const juce::File& file)
{
    if (file == juce::File())
        return { Status::missing, {} };
    return readBytes (file);
}

DocumentFile::Read DocumentFile::load (const juce::File& file)
{
    auto bytes = loadBytes (file);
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

bool DocumentFile::writeFile (const juce::File& file, juce::InputStream& content, Existing existing)
{
    if (file == juce::File())
        return false;
    return writeFileOnDisk (file, content, existing);
}

bool DocumentFile::write (const juce::XmlElement& document, const juce::File& file)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());
    juce::MemoryInputStream content (text.getData(), text.getDataSize(), false);
    return writeFile (file, content, Existing::replace);
}
