#pragma once

#include <cstdlib>
#include <optional>
#include <string>

/** Sets (or, given nullptr, unsets) one environment variable for its lifetime
    and puts back what was there: tests that need another HOME or TMPDIR must
    leave the process's environment as they found it. */
class ScopedEnvironment final
{
public:
    ScopedEnvironment (const char* variableName, const char* value)
        : name (variableName)
    {
        if (const char* old = std::getenv (variableName))
            previous = old;

        if (value != nullptr)
            ::setenv (variableName, value, 1);
        else
            ::unsetenv (variableName);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            ::setenv (name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};
