#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The modal state of the overlay panels (alerts, prompts, browsers). A shown
    panel is the framework's top modal component. A panel told that its parent
    is a modal panel too takes the modal state from it while it shows and
    hands it back when it hides, so closing each inner panel restores the one
    below. A component counts as modal only while it is on screen, so an owner
    must be on the desktop (the editor's window) for a panel to stay modal. */
namespace ZendraModalPanel
{
    /** Before a panel shows: its modal parent, if it is the top modal component, gives way. */
    void suspendParent (juce::Component& panel, bool parentIsModal);

    /** The panel becomes modal (taking the keyboard focus) unless it already is. */
    void enter (juce::Component& panel);

    /** The panel stops being modal; a modal parent that is not on top any more gets its modal state back. */
    void leave (juce::Component& panel, bool parentIsModal);
} // namespace ZendraModalPanel
