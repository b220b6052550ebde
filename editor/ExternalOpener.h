#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Hands a file, a folder or a web address to the desktop's opener
    (xdg-open) without waiting for it: the opener is started as a child
    process and the editor's timer asks, without blocking, how it ended. An
    opener may run as long as the application it starts, so one still running
    is left to run; one that is missing, cannot start or ends with an error is
    reported, since then nothing opened. Message thread only. */
class ExternalOpener final
{
public:
    ExternalOpener() = default;
    ~ExternalOpener();

    /** Starts the opener for target; empty when it started, otherwise why
        nothing can open it. Returns at once. */
    juce::String open (const juce::String& target);

    /** An opener that has ended with an error since the last call: what it
        was to open and why it failed. */
    struct Failure
    {
        juce::String target, reason;
    };

    /** Collects the openers that have ended, without waiting for any. */
    std::vector<Failure> collectEnded();

    /** The opener's program name, looked up on PATH. */
    static constexpr const char* program = "xdg-open";

private:
    struct Running
    {
        int pid;
        juce::String target;
    };
    std::vector<Running> running;

    JUCE_DECLARE_NON_COPYABLE (ExternalOpener)
};
