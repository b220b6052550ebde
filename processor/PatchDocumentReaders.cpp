#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/PatchDocumentFormat.h"
#include "processor/PatchDocumentInput.h"
#include "processor/PatchLoadResult.h"
#include "processor/ProductInfo.h"
#include <cmath>

// Readers of the "zendraPatch" document. They count only the elements of the
// tag they read (the programs, sets and values), so an element a newer version
// adds is skipped wherever it stands, and find each attribute as
// PatchDocumentFormat.h says. The documents come from host projects and preset
// files, so every value is read as a finite number and limited to what a
// parameter could hold, and every set index is kept to A or B.

namespace
{
    using namespace PatchDocumentFormat;

    // Covers the five-decimal rounding of the float values and the two ways a
    // choice index is stored (index / 4 through the parameter, index / 4.000001
    // from a document).
    constexpr float modifiedTolerance = 1e-5f;

    bool isPatchDocument (const juce::XmlElement& document)
    {
        return hasTag (document, rootTag);
    }

    bool isProperties (const juce::XmlElement& element)
    {
        return hasTag (element, propertiesTag);
    }

    // A set number from a document becomes a program's active set, which later
    // indexes the two sets: anything but 0 or 1 is kept to the nearer of them.
    int readSetAttribute (const juce::XmlElement& element, Attribute attribute)
    {
        return juce::jlimit (0, Program::numSets - 1, PatchDocumentInput::readInteger (attributeValue (element, attribute)));
    }

    // The parameter a "Value" element names; null for any other element.
    const ParameterRecord* recordNamedBy (const juce::XmlElement& element, const std::vector<ParameterRecord>& records)
    {
        if (! hasTag (element, valueTag))
            return nullptr;
        const auto& name = attributeValue (element, Attributes::property);
        for (const auto& record : records)
            if (name == record.name)
                return &record;
        return nullptr;
    }

    bool readsAsTrue (const juce::XmlElement& element)
    {
        return element.getAllSubText().trim() == "true";
    }

    // A matched "Value" element on the normalised scale, limited to 0..1 as the
    // parameters limit what they take, so the program table never holds a value
    // (or a non-finite one) that no parameter could.
    float readNormalisedValue (const juce::XmlElement& element, const ParameterRecord& record)
    {
        if (record.maxValue == 0)
            return readsAsTrue (element) ? 1.0f : 0.0f;

        const float x = PatchDocumentInput::readNumber (element.getAllSubText());
        return juce::jlimit (0.0f, 1.0f, record.toNormalised (x));
    }
} // namespace

void SolmiraHX2719AudioProcessor::readChannelValues (const juce::XmlElement* first, int program, int set)
{
    for (auto* element = first; element != nullptr; element = element->getNextElement())
        if (const auto* record = recordNamedBy (*element, parameterRecords))
            getProgram (program).setValue (set, record->parameterIndex, readNormalisedValue (*element, *record));
}

void SolmiraHX2719AudioProcessor::applyValuesToParameters (const juce::XmlElement* first, PushOrigin origin)
{
    for (auto* element = first; element != nullptr; element = element->getNextElement())
        if (const auto* record = recordNamedBy (*element, parameterRecords))
            pushValue (record->parameterIndex, readNormalisedValue (*element, *record), origin);
}

void SolmiraHX2719AudioProcessor::findParameterRecordByName (const juce::XmlElement& element, int& maxValue,
                                                             float& stored) const
{
    if (const auto* record = recordNamedBy (element, parameterRecords))
    {
        maxValue = record->maxValue;
        stored = programBank.getLiveValue (record->parameterIndex);
    }
}

int SolmiraHX2719AudioProcessor::restoreStateXml (const juce::XmlElement* document, bool presetFile, PushOrigin origin)
{
    if (document == nullptr)
        return PatchLoadResult::notLoaded;

    if (presetFile)
    {
        if (! isPatchDocument (*document))
            return PatchLoadResult::notLoaded;

        const juce::XmlElement* properties = nullptr;
        for (auto* child : document->getChildIterator())
            if (properties == nullptr && isProperties (*child))
                properties = child;

        if (properties == nullptr)
            return PatchLoadResult::notLoaded;
        if (attributeValue (*properties, Attributes::productIdentifier) != ProductInfo::productIdentifier)
            return PatchLoadResult::otherProduct;

        {
            const ResyncScope resync (*this); // never beside a program change or an A/B switch
            suspendProcessing (true);
            setEnginesSynced (false);
            applyValuesToParameters (properties->getFirstChildElement(), origin);
            if (isPrepared())
                syncEngines (false);
            suspendProcessing (false);
        }

        // The values of a newer preset format are applied all the same. Only
        // the version tells a newer format: an addition alone does not.
        return PatchDocumentInput::readDouble (attributeValue (*properties, Attributes::presetVersion)) > 1.0
                   ? PatchLoadResult::newerVersion
                   : PatchLoadResult::loaded;
    }

    if (! isPatchDocument (*document))
        return PatchLoadResult::stateRestored;

    // A document that names no existing program and set leaves program 0 current with set A.
    int selected = 0;
    int selectedSet = 0;

    for (auto* properties : document->getChildIterator())
    {
        if (! isProperties (*properties))
            continue;

        const int activePreset = PatchDocumentInput::readInteger (attributeValue (*properties, Attributes::activePreset));
        int index = 0;

        for (auto* preset : properties->getChildIterator())
        {
            if (index >= numPrograms)
                break;
            if (! hasTag (*preset, presetTag))
                continue;

            auto& program = getProgram (index);
            const int activeSet = readSetAttribute (*preset, Attributes::programActiveSet);
            program.setActiveChannel (activeSet);
            int set = 0;

            for (auto* channel : preset->getChildIterator())
            {
                if (set >= Program::numSets)
                    break;
                if (! hasTag (*channel, channelTag))
                    continue;

                setProgramPresetPath (index, set, attributeValue (*channel, Attributes::presetPath));
                if (index == activePreset && set == activeSet)
                {
                    selected = index;
                    selectedSet = set;
                }
                readChannelValues (channel->getFirstChildElement(), index, set);
                ++set;
            }

            ++index;
        }
    }

    programBank.setCurrentProgram (selected);
    getProgram (selected).setActiveChannel (selectedSet);
    setCurrentProgram (selected);
    return PatchLoadResult::stateRestored;
}

bool SolmiraHX2719AudioProcessor::restoreCurrentProgramXml (const juce::XmlElement& document)
{
    if (! isPatchDocument (document))
        return false;

    const int current = programBank.getCurrentProgram();
    auto& program = getProgram (current);
    int set = 0; // counts on across "Properties" elements: two sets in all

    for (auto* properties : document.getChildIterator())
    {
        if (! isProperties (*properties))
            continue;

        program.setActiveChannel (readSetAttribute (*properties, Attributes::chunkActiveSet));

        for (auto* channel : properties->getChildIterator())
        {
            if (set >= Program::numSets)
                break;
            if (! hasTag (*channel, channelTag))
                continue;

            setProgramPresetPath (current, set, attributeValue (*channel, Attributes::presetPath));
            readChannelValues (channel->getFirstChildElement(), current, set);
            ++set;
        }
    }

    setCurrentProgram (current);
    return true;
}

bool SolmiraHX2719AudioProcessor::isPresetModified (const juce::XmlElement* document) const
{
    if (document == nullptr || ! isPatchDocument (*document))
        return false;

    for (auto* properties : document->getChildIterator())
    {
        if (! isProperties (*properties))
            continue;

        for (auto* element : properties->getChildIterator())
        {
            int maxValue = -1; // stays -1 for an element that names no parameter
            float stored = 0.0f;
            findParameterRecordByName (*element, maxValue, stored);

            if (maxValue == 0)
            {
                const float d = readsAsTrue (*element) ? 1.0f : 0.0f;
                const float e = ParameterTable::isSwitchedOn (stored) ? 1.0f : 0.0f;
                if (std::abs (e - d) >= modifiedTolerance)
                    return true;
            }
            else if (maxValue >= 1)
            {
                // Read as a load would read it, so a preset just loaded never reads as modified.
                const float x = PatchDocumentInput::readNumber (element->getAllSubText());
                const float d = juce::jlimit (0.0f, 1.0f, x / (float) maxValue);
                if (std::abs (stored - d) >= modifiedTolerance)
                    return true;
            }
        }
    }

    return false;
}

