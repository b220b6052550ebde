/*
 * Builds the plug-in's processor tagged as AAX: it marks the process-wide wrapper type, creates
 * the filter, then clears the type for later constructions.
 */
#include "modules/aax/AaxProcessorFactory.h"

std::unique_ptr<juce::AudioProcessor> createProcessorForAax()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AAX;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    std::unique_ptr<juce::AudioProcessor> processor (::createPluginFilter());
    // Cleared again so that any processor created afterwards, outside this call, is not tagged as
    // AAX.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
