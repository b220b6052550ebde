/*
 * Lets any thread announce one action message without locking or allocating there. Listeners are
 * registered under a lock and counted, and the Delivery timer runs only while that count is above
 * zero. announce() adds to an atomic pending count, and each tick of the timer sends that many
 * messages on the message thread.
 */
#include "engines/ActionAnnouncer.h"

namespace
{
    // Often enough for a display that follows the announcement, rare enough to cost nothing.
    constexpr int deliveryIntervalMs = 10;
} // namespace

ActionAnnouncer::ActionAnnouncer (juce::ActionBroadcaster& b, const char* text)
    : broadcaster (b), message (text)
{
}

ActionAnnouncer::~ActionAnnouncer()
{
    // Stops the timer before the members go, so that no further tick calls deliver().
    delivery.stopTimer();
}

void ActionAnnouncer::addListener (juce::ActionListener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock lock (registration);
    registered.add (listener);
    broadcaster.addActionListener (listener);
    listenersChanged();
}

void ActionAnnouncer::removeListener (juce::ActionListener* listener)
{
    const juce::ScopedLock lock (registration);
    registered.removeValue (listener);
    broadcaster.removeActionListener (listener);
    listenersChanged();
}

void ActionAnnouncer::removeAllListeners()
{
    const juce::ScopedLock lock (registration);
    registered.clear();
    broadcaster.removeAllActionListeners();
    listenersChanged();
}

void ActionAnnouncer::listenersChanged()
{
    // The count is published with release ordering so that announce() sees it. With no listener
    // left, any count still pending is dropped, so a listener added later is not sent stale
    // messages.
    listeners.store (registered.size(), std::memory_order_release);
    if (registered.isEmpty())
    {
        delivery.stopTimer();
        pending.store (0, std::memory_order_relaxed);
    }
    else if (! delivery.isTimerRunning())
    {
        delivery.startTimer (deliveryIntervalMs);
    }
}

void ActionAnnouncer::deliver()
{
    // exchange takes every announcement counted so far in one step. For example, three
    // announcements since the last tick send three messages. Announcements made during the loop
    // wait for the next tick.
    for (int n = pending.exchange (0, std::memory_order_acquire); n > 0; --n)
        broadcaster.sendActionMessage (message);
}
