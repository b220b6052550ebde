#pragma once

#include <chrono>
#include <ctime>

namespace ThreadCpuTime
{
    /** The CPU time the calling thread has used. A guard on how long some work
        takes measures this rather than the wall clock: time the thread spends
        waiting for a core on a busy machine does not count. */
    inline std::chrono::duration<double> now()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::duration<double> ((double) t.tv_sec + 1e-9 * (double) t.tv_nsec);
    }

    /** The calling thread's CPU time spent in work. */
    template <typename Work>
    std::chrono::duration<double> of (Work&& work)
    {
        const auto start = now();
        work();
        return now() - start;
    }
} // namespace ThreadCpuTime
