/*
 * Adds a right-click learn menu to a knob. mouseDown shows the menu asynchronously, and the
 * callback, guarded by a SafePointer, turns the chosen id into a broadcast action message.
 */
#include "widgets/ZendraKnobMidiLearn.h"

ZendraKnobMidiLearn::ZendraKnobMidiLearn (const juce::String& name) : ZendraKnob (name)
{
}

juce::PopupMenu ZendraKnobMidiLearn::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem (learnItemId, "Learn");
    menu.addSeparator();
    menu.addItem (clearItemId, "Clear Controllers");
    return menu;
}

std::function<void (int)> ZendraKnobMidiLearn::createMenuCallback()
{
    // The menu outlives a knob deleted while it is open.
    return [safeThis = juce::Component::SafePointer<ZendraKnobMidiLearn> (this)] (int itemId)
    {
        if (safeThis != nullptr)
            safeThis->menuItemChosen (itemId);
    };
}

void ZendraKnobMidiLearn::mouseDown (const juce::MouseEvent& e)
{
    // Right presses never reach the slider, so opening the menu does not move the value.
    if (! e.mods.isRightButtonDown())
    {
        ZendraKnob::mouseDown (e);
        return;
    }

    // An empty rectangle at the pointer's screen position, so the menu opens where the user
    // clicked.
    const auto at = juce::Rectangle<int>().withPosition (e.getScreenPosition());
    auto menu = createMenu();
    menu.setLookAndFeel (&getLookAndFeel()); // its window draws with the knob's look, not the process default
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (at), createMenuCallback());
}

void ZendraKnobMidiLearn::menuItemChosen (int itemId)
{
    // The message ends with the component name, so listeners tell the knobs apart by it.
    if (itemId == learnItemId)
        sendActionMessage ("ZendraKnobMidiLearn midiLearn paramName:" + getName());
    else if (itemId == clearItemId)
        sendActionMessage ("ZendraKnobMidiLearn midiClear paramName:" + getName());
}
