#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <unistd.h>

namespace TestFolders
{
    /** A new, empty folder in the temporary directory that no other test can
        get: ctest runs many test processes at once, and a name that is merely
        free when one looks (getNonexistentChildFile) can be picked by two of
        them, which then read and delete each other's files. The process id
        and a count make the name unique; the folder is created here. */
    inline juce::File createUnique (const juce::String& prefix)
    {
        static std::atomic<int> count { 0 };
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile (prefix + "-" + juce::String ((int) ::getpid()) + "-" + juce::String (count++));
        folder.deleteRecursively(); // left by an earlier process that had the same id
        folder.createDirectory();
        return folder;
    }
} // namespace TestFolders
