#include "processor/SolmiraHX2719AudioProcessor.h"

// Pushes of whole sets (program changes, state restores, preset loads, the A/B
// switch) go into the parameters under the resynchronisation lock, unheard;
// the host is told once the lock is free, the editor's pushes as edit gestures.

namespace
{
    /** The value this thread is announcing to a processor's listeners right
        now: the processor's own listener has routed it already. */
    struct OwnAnnouncement
    {
        const void* processor = nullptr;
        int index = -1;
        float value = 0.0f;
    };

    thread_local OwnAnnouncement ownAnnouncement;
} // namespace

SolmiraHX2719AudioProcessor::ResyncScope::ResyncScope (SolmiraHX2719AudioProcessor& p) : owner (p)
{
    owner.resyncLock.enter();
    ++owner.resyncDepth;
}

SolmiraHX2719AudioProcessor::ResyncScope::~ResyncScope()
{
    Announcements due;
    const bool outermost = --owner.resyncDepth == 0;
    if (outermost)
        std::swap (due, owner.pendingAnnouncements);
    owner.resyncLock.exit();

    if (outermost)
        owner.announce (due);
}

void SolmiraHX2719AudioProcessor::pushValue (int index, float value, PushOrigin origin)
{
    if (! isHostParameterIndex (index))
        return;

    auto* parameter = hostParameters[(size_t) index];
    auto& announcement = pendingAnnouncements[(size_t) index];
    if (! announcement.due)
    {
        announcement.due = true;
        announcement.asGesture = origin == PushOrigin::editor;
        announcement.before = parameter->getValue();
    }
    else if (origin == PushOrigin::host)
    {
        announcement.asGesture = false;
    }

    parameter->setValue (value);
    announcement.pushed = value;
    announcement.held = parameter->getValue();

    // What the processor's own listener does with the value it is told, but
    // for the engines: the resynchronisation after the pushes reads the values.
    programBank.setLiveValue (index, value);
    parametersChanged = true;
    routing.pushedValueChanged (index);
}

void SolmiraHX2719AudioProcessor::announce (const Announcements& due)
{
    for (int index = 0; index < numHostParameters; ++index)
    {
        const auto& announcement = due[(size_t) index];
        if (! announcement.due)
            continue;

        // Unless another thread has moved the parameter since, its value as pushed.
        auto* parameter = hostParameters[(size_t) index];
        const float now = parameter->getValue();
        const float value = now == announcement.held ? announcement.pushed : now;

        if (! announcement.asGesture)
        {
            announceValue (index, value);
        }
        else if (now != announcement.before) // one the user's push left as it was is no edit
        {
            parameter->beginChangeGesture();
            announceValue (index, value);
            parameter->endChangeGesture();
        }
    }
}

void SolmiraHX2719AudioProcessor::announceValue (int index, float value)
{
    const auto outer = ownAnnouncement;
    ownAnnouncement = { this, index, value };
    hostParameters[(size_t) index]->sendValueChangedMessageToListeners (value);
    ownAnnouncement = outer;
}

bool SolmiraHX2719AudioProcessor::isOwnAnnouncement (int index, float value) const
{
    if (ownAnnouncement.processor != this || ownAnnouncement.index != index || ownAnnouncement.value != value)
        return false;

    // Once only: a listener that sets the same value again in its answer is heard.
    ownAnnouncement.index = -1;
    return true;
}
