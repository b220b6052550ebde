#pragma once

#include "processor/SolmiraHX2719AudioProcessor.h"
#include <array>
#include <future>

/** What a plug-in wrapper hears from the processor, as the host would get it:
    edit gesture begins and ends (VST3 beginEdit, endEdit) and value changes
    (performEdit) per parameter, and display updates. It checks every call as
    it comes: a value change outside a gesture on its parameter, a gesture
    opened twice or closed unopened, and any call made while the processor's
    resynchronisation lock is held (by any thread: it asks from another one)
    or while processing is suspended. Single-threaded use: the calls come on
    the thread that edits. */
struct HostCallRecorder final : public juce::AudioProcessorListener
{
    static constexpr int numParameters = SolmiraHX2719AudioProcessor::numHostParameters;

    explicit HostCallRecorder (SolmiraHX2719AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostCallRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (! isParameter (index))
            return;
        ++changes[(size_t) index];
        outsideGesture += open[(size_t) index] ? 0 : 1;
        // The pushes raise the flag before the host hears of anything; a
        // listener that routed an announced value again would raise it anew.
        flagRaisedAtChange += processor.parametersChanged.exchange (false) ? 1 : 0;
        checkCall();
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (! isParameter (index))
            return;
        ++begins[(size_t) index];
        unbalanced += open[(size_t) index] ? 1 : 0;
        open[(size_t) index] = true;
        checkCall();
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (! isParameter (index))
            return;
        ++ends[(size_t) index];
        unbalanced += open[(size_t) index] ? 0 : 1;
        open[(size_t) index] = false;
        checkCall();
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override
    {
        ++displayUpdates;
        checkCall();
    }

    void reset()
    {
        changes = {};
        begins = {};
        ends = {};
        outsideGesture = unbalanced = underLock = whileSuspended = displayUpdates = flagRaisedAtChange = 0;
    }

    int totalBegins() const { return sum (begins); }
    int totalChanges() const { return sum (changes); }

    bool anyGestureOpen() const
    {
        for (const bool o : open)
            if (o)
                return true;
        return false;
    }

    SolmiraHX2719AudioProcessor& processor;
    std::array<int, numParameters> changes {}, begins {}, ends {};
    std::array<bool, numParameters> open {};
    int outsideGesture = 0;
    int unbalanced = 0;
    int underLock = 0;
    int whileSuspended = 0;
    int displayUpdates = 0;
    int flagRaisedAtChange = 0;

private:
    static bool isParameter (int index) { return index >= 0 && index < numParameters; }

    static int sum (const std::array<int, numParameters>& counts)
    {
        int total = 0;
        for (const int c : counts)
            total += c;
        return total;
    }

    void checkCall()
    {
        // The lock is recursive, so only another thread can tell whether anyone holds it.
        auto& lock = processor.getResyncLock();
        const bool free = std::async (std::launch::async, [&lock]
        {
            if (! lock.tryEnter())
                return false;
            lock.exit();
            return true;
        }).get();
        underLock += free ? 0 : 1;
        whileSuspended += processor.isSuspended() ? 1 : 0;
    }
};
