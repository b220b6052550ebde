#include "editor/SolmiraHX2719AudioProcessorEditor.h"

// The refresh tick. Each flag is read and cleared in one step, so a flag that
// another thread raises while this refresh runs stays raised for the next tick
// instead of being cleared unseen, which would leave a widget showing a stale value.

namespace
{
    constexpr int resyncTicks = 3;
} // namespace

void SolmiraHX2719AudioProcessorEditor::timerCallback()
{
    // An opener that has ended with an error means nothing opened.
    for (const auto& failure : opener.collectEnded())
        reportOpenFailure (failure.target, failure.reason);

    // The program and A/B flags are looked at only in a tick that sees a
    // parameter change; until then they stay raised.
    if (processor.parametersChanged.exchange (false))
    {
        refreshWidgetsFromParameters();

        if (processor.channelChanged.exchange (false))
            refreshABSwitch();

        if (processor.programChanged.exchange (false))
        {
            resyncPresetMenu();
            resyncActive = true;
            resyncCount = 0;
        }
        else
        {
            // A knob, a switch or the host moved a value: the mark shows
            // whether the values now differ from the preset, so a host that
            // repeats values it was just given, in whatever order, marks nothing.
            presetMenu_->checkPresetModified (&processor);
        }
    }

    // After the opening and after each program change the menu is set again on
    // three ticks, so it also shows a preset path or file that arrives just
    // after. A path the menu's kept tree holds reads no folder.
    if (resyncActive && resyncCount < resyncTicks)
    {
        resyncPresetMenu();
        ++resyncCount;
    }
}

void SolmiraHX2719AudioProcessorEditor::refreshWidgetsFromParameters()
{
    // Without notification: the refresh must never write back to the parameters.
    bypassButton_->setToggleState (processor.onBypassParameter->get(), juce::dontSendNotification);
    stereoOnButton_->setToggleState (processor.stereoOnParameter->get(), juce::dontSendNotification);

    typeKnob_->setValue (processor.reverbTypeParameter->getIndex() * typeStep, juce::dontSendNotification);
    reverbKnob_->setValue (processor.reverbParameter->get(), juce::dontSendNotification);
    toneKnob_->setValue (processor.toneParameter->get(), juce::dontSendNotification);
    wetLevelKnob_->setValue (processor.wetLevelParameter->get(), juce::dontSendNotification);
    dryLevelKnob_->setValue (processor.dryLevelParameter->get(), juce::dontSendNotification);
}

void SolmiraHX2719AudioProcessorEditor::refreshABSwitch()
{
    const auto& program = processor.getProgram (processor.getCurrentProgram());
    abButton_->setToggleState (program.getActiveChannel() != 0, juce::dontSendNotification);
    abCopyButton_->setImage (copyImageFor (abButton_->getToggleState()));
}

void SolmiraHX2719AudioProcessorEditor::resyncPresetMenu()
{
    presetMenu_->setCurrentFile (processor.getCurrentPresetPath());
    presetMenu_->checkPresetModified (&processor);
}
