#pragma once

#include <juce_events/juce_events.h>
#include <atomic>

/** One action message of a broadcaster, announced from any thread, the audio
    thread included, without locking or allocating there: the broadcaster's
    own sendActionMessage takes its listener lock and allocates a message per
    listener. With no listener an announcement does nothing; otherwise it is
    counted, and a timer on the message thread sends each one counted, so a
    listener receives the same messages as from sendActionMessage, a little
    later. Listeners must be registered through the announcer, which keeps
    the count. */
class ActionAnnouncer final
{
public:
    ActionAnnouncer (juce::ActionBroadcaster& broadcaster, const char* message);
    ~ActionAnnouncer();

    void addListener (juce::ActionListener* listener);
    void removeListener (juce::ActionListener* listener);
    void removeAllListeners();

    /** From any thread: no lock, no allocation. */
    void announce() noexcept
    {
        if (listeners.load (std::memory_order_acquire) > 0)
            pending.fetch_add (1, std::memory_order_release);
    }

    /** Sends the announcements counted so far, on the message thread (the timer's work). */
    void deliver();

private:
    struct Delivery final : juce::Timer
    {
        explicit Delivery (ActionAnnouncer& a) : owner (a) {}
        void timerCallback() override { owner.deliver(); }
        ActionAnnouncer& owner;
    };

    void listenersChanged();

    juce::ActionBroadcaster& broadcaster;
    const juce::String message;
    juce::CriticalSection registration; // adding and removing listeners only
    juce::SortedSet<juce::ActionListener*> registered;
    std::atomic<int> listeners { 0 };
    std::atomic<int> pending { 0 };
    Delivery delivery { *this };

    JUCE_DECLARE_NON_COPYABLE (ActionAnnouncer)
};
