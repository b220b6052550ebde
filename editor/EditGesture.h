#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

/** The user's edits of one parameter, told to the host as edit gestures
    (VST3's beginEdit and endEdit), with every value change inside one, so
    that hosts can record them in touch and latch modes and undo them as one.

    A press on a knob, to its release, is one gesture: it begins with the
    first value the press changes and ends at the release, so a whole drag is
    one gesture and a press that changes nothing (the first click of a
    double-click) tells the host nothing. A change outside any press (a
    switch, a hot spot, a key) is a gesture of its own. Message thread only. */
class EditGesture final
{
public:
    explicit EditGesture (juce::RangedAudioParameter& parameterToEdit) : parameter (parameterToEdit) {}

    /** Ends a gesture that is still open (the editor closed during a press). */
    ~EditGesture();

    /** Presses nest: a knob's double-click reset runs inside the press of its second click. */
    void pressStarted() noexcept { ++presses; }
    void pressEnded();

    /** Sets the parameter to value, in the parameter's own range (a choice
        as its index), telling the host; nothing when it holds that value. */
    void setValue (float value);

    /** Lets a knob's presses and value changes edit the parameter; toValue
        turns the knob's value into the parameter's. */
    void attachTo (juce::Slider& knob, std::function<float (double)> toValue);

private:
    void close();

    juce::RangedAudioParameter& parameter;
    int presses = 0;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (EditGesture)
};
