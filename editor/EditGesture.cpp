/*
 * Counts nested presses and keeps an open-gesture flag, so changes inside a press share one host
 * gesture, while each change outside a press opens and closes its own.
 */
#include "editor/EditGesture.h"

EditGesture::~EditGesture()
{
    close();
}

void EditGesture::pressEnded()
{
    // Clamped at zero, so an unmatched release cannot drive the count negative.
    presses = juce::jmax (0, presses - 1);
    if (presses == 0)
        close();
}

void EditGesture::setValue (float value)
{
    const float normalised = parameter.convertTo0to1 (value);
    if (parameter.getValue() == normalised)
        return;

    if (! open)
    {
        parameter.beginChangeGesture();
        open = true;
    }

    parameter.setValueNotifyingHost (normalised);

    // Outside any press, the gesture closes right away, giving one gesture per change.
    if (presses == 0)
        close();
}

void EditGesture::attachTo (juce::Slider& knob, std::function<float (double)> toValue)
{
    // The slider's drag notices span a press to its release, a wheel step and a reset.
    knob.onDragStart = [this] { pressStarted(); };
    knob.onDragEnd = [this] { pressEnded(); };
    knob.onValueChange = [this, &knob, toValue = std::move (toValue)] { setValue (toValue (knob.getValue())); };
}

void EditGesture::close()
{
    if (! open)
        return;

    open = false;
    parameter.endChangeGesture();
}
