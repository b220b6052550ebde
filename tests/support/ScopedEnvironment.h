#pragma once

#include <cstdlib>
#include <optional>
#include <string>

/** Sets (or, with nullptr, unsets) an environment variable for a scope and
    restores what it was, byte for byte: tests give the plug-in a home of
    their own, or a HOME that is empty or not UTF-8, and never leave the
    process with it. Bytes stay bytes: no framework string is made of them. */
class ScopedEnvironment final
{
public:
    ScopedEnvironment (const char* variableName, const char* value) : name (variableName)
    {
        if (const char* old = std::getenv (name.c_str()))
            previous = std::string (old);
        if (value != nullptr)
            ::setenv (name.c_str(), value, 1);
        else
            ::unsetenv (name.c_str());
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
