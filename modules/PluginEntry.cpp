#include "editor/SolmiraHX2719AudioProcessorEditor.h"
#include "processor/SolmiraHX2719AudioProcessor.h"

// The two functions that join the processor to the rest of the plug-in. They
// live here, outside the processor and editor libraries, so each of those
// builds and tests without the other.

juce::AudioProcessorEditor* SolmiraHX2719AudioProcessor::createEditor()
{
    return new SolmiraHX2719AudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SolmiraHX2719AudioProcessor();
}
