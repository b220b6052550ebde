#pragma once

#include <juce_core/juce_core.h>
#include <algorithm>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

/** Files that are no regular file, or no small one, made where a test needs
    them: a reader that opened them blindly would block or read without end. */
namespace SpecialFiles
{
    inline bool makeFifo (const juce::File& file)
    {
        return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
    }

    /** A file that states `size` bytes and holds none on disk. */
    inline bool makeSparse (const juce::File& file, off_t size)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        const bool ok = fd >= 0 && ::ftruncate (fd, size) == 0;
        if (fd >= 0)
            ::close (fd);
        return ok;
    }

    /** A bound local socket; the caller closes fd and unlinks the file (a
        folder's deletion passes sockets over). False where the path is too
        long for a socket's address. */
    inline bool makeSocket (const juce::File& file, int& fd)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = file.getFullPathName().toStdString();
        if (path.size() >= sizeof (address.sun_path))
            return false;
        std::copy (path.begin(), path.end(), address.sun_path);
        fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        return fd >= 0 && ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    }
} // namespace SpecialFiles
