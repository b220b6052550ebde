#pragma once

#include <juce_core/juce_core.h>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/** Files and folders whose names are raw bytes, for tests of what the
    plug-in and the framework make of names that are not UTF-8. They are made
    and removed as bytes: the framework's listing leaves such names out, so it
    could neither show nor delete them. */
namespace NamesOnDisk
{
    /** Names that are not UTF-8, as a preset folder copied from a system that
        wrote Windows-1252 holds them: a Windows-1252 name, a lone 0x80, 0xC0
        followed by ASCII, 0xFF 0xFE. */
    inline std::vector<std::string> namesThatAreNotUtf8()
    {
        return { "Caf\xe9",
                 "Grande salle de concert \xe0 Montr\xe9" "al, r\xe9verb\xe9ration longue pour les cordes et le ch\x9cur",
                 "\x80", "Hall\xc0ZZZZZZZZZZZZZZZZ", "\xff\xfe" };
    }

    /** Makes a file, or a folder when the name ends in "/", at a path given
        as raw bytes below a folder: no framework string is made of them. */
    inline bool addRaw (const juce::File& folder, const std::string& relative)
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + relative;
        if (! relative.empty() && relative.back() == '/')
            return ::mkdir (path.c_str(), 0755) == 0;
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && ::write (fd, "x", 1) == 1 && ::close (fd) == 0;
    }

    /** Removes a folder and everything in it, entry by entry as bytes. */
    inline void removeTree (const juce::File& folder)
    {
        ::nftw (folder.getFullPathName().toRawUTF8(), [] (const char* entry, const struct stat*, int, struct FTW*)
                { return ::remove (entry) == 0 ? 0 : -1; }, 16, FTW_DEPTH | FTW_PHYS);
    }
} // namespace NamesOnDisk
