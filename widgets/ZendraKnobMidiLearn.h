#pragma once

#include "widgets/ZendraKnob.h"

/** A knob whose right-click menu asks for MIDI learning: "Learn" broadcasts
    "ZendraKnobMidiLearn midiLearn paramName:<name>", "Clear Controllers"
    broadcasts "ZendraKnobMidiLearn midiClear paramName:<name>", where <name>
    is the component name. A dismissed menu sends nothing. */
class ZendraKnobMidiLearn final : public ZendraKnob,
                                  public juce::ActionBroadcaster
{
public:
    enum MenuItemIds
    {
        learnItemId = 1,
        clearItemId = 2
    };

    explicit ZendraKnobMidiLearn (const juce::String& name);

    /** Right button: the menu, shown asynchronously at the mouse. Any other
        press: the slider's own handling. */
    void mouseDown (const juce::MouseEvent& e) override;

    /** The menu the right button opens. */
    static juce::PopupMenu createMenu();

    /** The menu's result handler: sends the chosen item's message, and
        nothing once the knob has been deleted. */
    std::function<void (int)> createMenuCallback();

    /** Broadcasts the message of a chosen menu item; 0 (dismissed) and
        unknown ids send nothing. */
    void menuItemChosen (int itemId);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraKnobMidiLearn)
};
