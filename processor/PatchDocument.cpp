#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/PatchDocumentFormat.h"
#include "processor/PatchDocumentInput.h"
#include "processor/ProductInfo.h"

// The "zendraPatch" document in its three forms: host state (all programs),
// program chunk (the current program's two sets) and preset file (the live
// set), and the host-state calls that carry it in the framework's state block.
// The readers are in PatchDocumentReaders.cpp.

namespace
{
    using namespace PatchDocumentFormat;

    // The reader's caps are sized from the paths of the largest form.
    static_assert (PatchDocumentInput::maxStoredPaths == SolmiraHX2719AudioProcessor::numPrograms * Program::numSets);

    // Root, product name, and the three attributes every form's "Properties" starts with.
    juce::XmlElement& addSkeleton (juce::XmlElement& document, const juce::String& productName)
    {
        document.setAttribute ("version", "1.0");
        document.createNewChildElement ("DeviceName")->addTextElement (productName);
        auto* properties = document.createNewChildElement (propertiesTag);
        properties->setAttribute (Attributes::productIdentifier.name, ProductInfo::productIdentifier);
        properties->setAttribute ("deviceVersion", ProductInfo::version);
        properties->setAttribute (Attributes::presetVersion.name, "1.0");
        return *properties;
    }

    juce::XmlElement& addChannelElement (juce::XmlElement& parent, int set, const juce::String& presetPath)
    {
        auto* channel = parent.createNewChildElement (channelTag);
        channel->setAttribute ("channel", set);
        channel->setAttribute (Attributes::presetPath.name, presetPath);
        return *channel;
    }
} // namespace

//==============================================================================
juce::XmlElement SolmiraHX2719AudioProcessor::createStateXml (bool presetFile) const
{
    const juce::ScopedLock resync (resyncLock); // a restore on another thread may be writing the paths
    juce::XmlElement document (rootTag);
    auto& properties = addSkeleton (document, getName());
    const int current = programBank.getCurrentProgram();

    if (presetFile)
    {
        writeChannelValues (properties, current, getProgram (current).getActiveChannel());
        return document;
    }

    properties.setAttribute (Attributes::activePreset.name, current);

    for (int index = 0; index < numPrograms; ++index)
    {
        const auto& program = getProgram (index);
        auto* preset = properties.createNewChildElement (presetTag);
        preset->setAttribute ("preset", index);
        preset->setAttribute (Attributes::programActiveSet.name, program.getActiveChannel());

        for (int set = 0; set < Program::numSets; ++set)
            writeChannelValues (addChannelElement (*preset, set, getProgramPresetPath (index, set)), index, set);
    }

    return document;
}

juce::XmlElement SolmiraHX2719AudioProcessor::createCurrentProgramXml() const
{
    const juce::ScopedLock resync (resyncLock);
    juce::XmlElement document (rootTag);
    auto& properties = addSkeleton (document, getName());
    const int current = programBank.getCurrentProgram();
    const auto& program = getProgram (current);

    properties.setAttribute (Attributes::chunkActiveSet.name, program.getActiveChannel());

    for (int set = 0; set < Program::numSets; ++set)
        writeChannelValues (addChannelElement (properties, set, getProgramPresetPath (current, set)), current, set);

    return document;
}

void SolmiraHX2719AudioProcessor::writeValueElement (juce::XmlElement& parent, int program, int set, int index,
                                                     int maxValue, bool isChoice) const
{
    if (maxValue < 0)
        return;

    const float v = getProgram (program).getValue (set, index);
    auto* element = parent.createNewChildElement (valueTag);
    element->setAttribute (Attributes::property.name, parameterRecords[(size_t) index].name);

    if (maxValue == 0)
    {
        element->setAttribute ("type", "boolean");
        element->addTextElement (ParameterTable::isSwitchedOn (v) ? "true" : "false");
    }
    else
    {
        element->setAttribute ("type", "number");
        element->addTextElement (isChoice ? juce::String (juce::roundToInt ((float) maxValue * juce::jlimit (0.0f, 1.0f, v)))
                                          : juce::String ((double) v, 5));
    }
}

void SolmiraHX2719AudioProcessor::writeChannelValues (juce::XmlElement& parent, int program, int set) const
{
    for (const auto& record : parameterRecords)
        writeValueElement (parent, program, set, record.parameterIndex, record.maxValue, record.isChoice);
}

//==============================================================================
void SolmiraHX2719AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (createStateXml (false), destData);
}

void SolmiraHX2719AudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (createCurrentProgramXml(), destData);
}

void SolmiraHX2719AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // One restore at a time, and never beside a program change or an A/B switch.
    const ResyncScope resync (*this);
    // A block that is no state block, is too large, or whose text is unsafe
    // to parse, restores nothing.
    heldStateDocument = sizeInBytes <= maxStateBytes ? PatchDocumentInput::parseStateBlock (data, sizeInBytes) : nullptr;
    if (heldStateDocument != nullptr)
        restoreStateXml (heldStateDocument.get(), false);
}

void SolmiraHX2719AudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    const ResyncScope resync (*this);
    heldStateDocument = sizeInBytes <= maxStateBytes ? PatchDocumentInput::parseStateBlock (data, sizeInBytes) : nullptr;
    if (heldStateDocument != nullptr)
        restoreCurrentProgramXml (*heldStateDocument);
}
