#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The modal state of the overlay panels (alerts, prompts, browsers). A shown
    panel is the front modal component of its editor. The framework's modal
    state covers the whole process, every editor of the plug-in in the host,
    so each panel lets events through to the other editors, where that editor's
    own front panel decides. A panel told that its parent is a modal panel too
    takes the modal state from it while it shows and hands it back when it
    hides, so closing each inner panel restores the one below. A component
    counts as modal only while it is on screen, so an owner must be on the
    desktop (the editor's window) for a panel to stay modal. */
namespace ZendraModalPanel
{
    /** Before a panel shows: its modal parent, if it is the front modal component of its editor, gives way. */
    void suspendParent (juce::Component& panel, bool parentIsModal);

    /** The panel becomes modal (taking the keyboard focus) unless it already is. */
    void enter (juce::Component& panel);

    /** The panel stops being modal; a modal parent that is not in front any more gets its modal state back. */
    void leave (juce::Component& panel, bool parentIsModal);

    /** A modal panel's canModalEventBeSentToComponent: a component of
        another plug-in editor gets what the front modal component of its own
        editor lets through (everything, when that editor shows none); any
        other component (of the panel's editor, or outside every editor, such
        as a popup menu) is blocked, as the framework blocks it. */
    bool letsEventThrough (const juce::Component& panel, const juce::Component* target);
} // namespace ZendraModalPanel
