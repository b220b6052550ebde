#pragma once

#include <juce_core/juce_core.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

/** Runs an action in a forked child process, so that an action that blocks,
    aborts or is ended by a signal fails its test instead of hanging or ending
    the run. The child may only act on what the parent built: it shares the
    parent's display connection, so it must not open windows or query the
    screen. */
namespace ChildProcess
{
    /** Long enough for any busy machine: the actions take milliseconds, and
        one that blocks never comes back. */
    constexpr double deadlineSeconds = 30.0;

    /** How a child process ended and what it wrote before it did. */
    struct ChildRun
    {
        bool finishedInTime = false;
        bool exitedCleanly = false;
        juce::String ending;
        juce::MemoryBlock report;
    };

    /** Runs action in a forked child; the child sends back what action
        returns. A child still running at the deadline is killed. */
    inline ChildRun runInChild (const std::function<juce::MemoryBlock()>& action)
    {
        ChildRun run;
        int channel[2];
        if (pipe (channel) != 0)
        {
            run.ending = "no pipe";
            return run;
        }

        std::fflush (nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            close (channel[0]);
            // An exception would unwind into the test framework's copy in
            // this child; in a host it ends the process, so it does here.
            juce::MemoryBlock report;
            try
            {
                report = action();
            }
            catch (...)
            {
                _exit (3);
            }
            auto* bytes = static_cast<const char*> (report.getData());
            for (size_t done = 0; done < report.getSize();)
            {
                const auto written = write (channel[1], bytes + done, report.getSize() - done);
                if (written <= 0)
                    _exit (2);
                done += (size_t) written;
            }
            _exit (0);
        }
        close (channel[1]);
        fcntl (channel[0], F_SETFL, O_NONBLOCK);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        int status = 0;
        bool ended = false;
        for (;;)
        {
            char buffer[4096];
            ssize_t got;
            while ((got = read (channel[0], buffer, sizeof (buffer))) > 0)
                run.report.append (buffer, (size_t) got);

            if (ended)
                break;
            ended = waitpid (child, &status, WNOHANG) == child; // one more read drains the pipe
            if (! ended && juce::Time::getMillisecondCounterHiRes() - start > deadlineSeconds * 1000.0)
            {
                kill (child, SIGKILL);
                waitpid (child, &status, 0);
                close (channel[0]);
                run.ending = "still running after " + juce::String (deadlineSeconds) + " s: killed";
                return run;
            }
            if (! ended)
                juce::Thread::sleep (5);
        }
        close (channel[0]);

        run.finishedInTime = true;
        run.exitedCleanly = WIFEXITED (status) && WEXITSTATUS (status) == 0;
        run.ending = WIFSIGNALED (status)                             ? "ended by signal " + juce::String (WTERMSIG (status))
                     : WIFEXITED (status) && WEXITSTATUS (status) == 3 ? juce::String ("ended by an exception")
                                                                        : "exit status " + juce::String (WEXITSTATUS (status));
        return run;
    }
} // namespace ChildProcess
