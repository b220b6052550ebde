#include "editor/ExternalOpener.h"
#include "processor/WellFormedUtf8.h"

#if JUCE_LINUX || JUCE_BSD
 #include <algorithm>
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <spawn.h>
 #include <sys/wait.h>
 #include <unistd.h>

extern char** environ;

namespace
{
    /** Openers whose editor has closed: reaped when any editor next looks, so
        none stays a zombie of the host for long. */
    std::vector<int>& orphans()
    {
        static std::vector<int> pids;
        return pids;
    }

    void reapOrphans()
    {
        auto& pids = orphans();
        pids.erase (std::remove_if (pids.begin(), pids.end(), [] (int pid) { return waitpid (pid, nullptr, WNOHANG) != 0; }),
                    pids.end());
    }

    /** The opener's full path from PATH, or empty when PATH holds none. A
        folder of PATH whose bytes are not UTF-8 is skipped before a string
        is made of it. */
    juce::String findOnPath (const char* name)
    {
        const char* path = std::getenv ("PATH");
        for (const char* start = path; start != nullptr;)
        {
            const char* colon = std::strchr (start, ':');
            const auto length = colon != nullptr ? (size_t) (colon - start) : std::strlen (start);
            if (length > 0 && start[0] == '/' && WellFormedUtf8::isWellFormed (start, length))
            {
                const auto candidate = juce::File (juce::String::fromUTF8 (start, (int) length)).getChildFile (name);
                if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                    return candidate.getFullPathName();
            }
            start = colon != nullptr ? colon + 1 : nullptr;
        }
        return {};
    }

    juce::String describeExit (int status)
    {
        if (WIFSIGNALED (status))
            return juce::String (ExternalOpener::program) + " was stopped (signal " + juce::String (WTERMSIG (status)) + ").";

        // xdg-open's own exit codes.
        switch (WEXITSTATUS (status))
        {
            case 2: return "it was not found.";
            case 3: return "no application for it was found on this system.";
            case 4: return "the application that should open it failed.";
            default: return juce::String (ExternalOpener::program) + " ended with error " + juce::String (WEXITSTATUS (status)) + ".";
        }
    }
} // namespace

ExternalOpener::~ExternalOpener()
{
    for (const auto& r : running)
        orphans().push_back (r.pid);
}

juce::String ExternalOpener::open (const juce::String& target)
{
    reapOrphans();

    const auto opener = findOnPath (program);
    if (opener.isEmpty())
        return "nothing on this system opens files or web addresses (" + juce::String (program) + " was not found).";

    // posix_spawn starts the child without copying the host's memory and
    // reports a program that cannot be run; the child gets a session of its
    // own and no terminal streams of the host.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
        posix_spawn_file_actions_addopen (&actions, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
   #ifdef POSIX_SPAWN_SETSID
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);
   #endif

    const juce::CharPointer_UTF8 programPath = opener.toUTF8();
    const juce::CharPointer_UTF8 argument = target.toUTF8();
    char* const argv[] = { const_cast<char*> (programPath.getAddress()), const_cast<char*> (argument.getAddress()), nullptr };

    pid_t pid = 0;
    const int error = posix_spawn (&pid, programPath.getAddress(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);

    if (error != 0)
        return juce::String (program) + " could not be started (" + juce::String (std::strerror (error)) + ").";

    running.push_back ({ (int) pid, target });
    return {};
}

std::vector<ExternalOpener::Failure> ExternalOpener::collectEnded()
{
    std::vector<Failure> failures;
    if (running.empty())
        return failures;

    for (auto r = running.begin(); r != running.end();)
    {
        int status = 0;
        const auto ended = waitpid ((pid_t) r->pid, &status, WNOHANG);
        if (ended == 0)
        {
            ++r;
            continue;
        }
        if (ended == r->pid && ! (WIFEXITED (status) && WEXITSTATUS (status) == 0))
            failures.push_back ({ r->target, describeExit (status) });
        r = running.erase (r);
    }
    return failures;
}

#else

// Elsewhere the framework's own launch does not wait either; it cannot tell
// whether anything opened.
ExternalOpener::~ExternalOpener() = default;

juce::String ExternalOpener::open (const juce::String& target)
{
    const bool started = juce::URL::isProbablyAWebsiteURL (target) ? juce::URL (target).launchInDefaultBrowser()
                                                                    : juce::File (target).startAsProcess();
    return started ? juce::String() : juce::String ("the system could not open it.");
}

std::vector<ExternalOpener::Failure> ExternalOpener::collectEnded()
{
    return {};
}

#endif
