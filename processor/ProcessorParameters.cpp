/*
 * Builds the plug-in's seven host parameters from the rows of ParameterTable and reads their
 * values back as the engines should see them. createParameters makes each parameter according to
 * its kind. addHostParameter then registers it with the framework, files it in hostParameters
 * under its framework index, appends a ParameterRecord and starts listening to it, so records
 * follow creation order. hostValue, reverbTypeIndexValue and setParameterValue then work through
 * hostParameters.
 */
#include "processor/SolmiraHX2719AudioProcessor.h"
#include <cmath>

namespace
{
    using ParameterTable::Kind;

    // The kind check is an assertion, so only debug builds catch a row of the wrong kind.
    const ParameterTable::HostParameterRow& row (int index, Kind kind)
    {
        const auto& r = ParameterTable::hostParameters[index];
        jassert (r.kind == kind);
        juce::ignoreUnused (kind);
        return r;
    }

    juce::AudioParameterBool* makeToggle (int index)
    {
        const auto& r = row (index, Kind::toggle);
        // The toggle starts on when the table's default is above 0.5.
        return new juce::AudioParameterBool ({ r.id }, r.name, r.defaultValue > 0.5f);
    }

    juce::AudioParameterChoice* makeChoice (int index)
    {
        const auto& r = row (index, Kind::choice);
        juce::StringArray choices;
        // Choices follow the order of reverbTypeNames, so a choice index is a position in that
        // list; the default is truncated to an int.
        for (const char* type : ParameterTable::reverbTypeNames)
            choices.add (type);
        return new juce::AudioParameterChoice ({ r.id }, r.name, choices, (int) r.defaultValue);
    }

    juce::AudioParameterFloat* makeLevel (int index)
    {
        const auto& r = row (index, Kind::level);
        // A skew of 1 with no symmetric skew maps minimum to maximum linearly, in steps of the
        // row's interval.
        return new juce::AudioParameterFloat ({ r.id }, r.name, juce::NormalisableRange<float> { r.minimum, r.maximum, r.interval, 1.0f, false },
                                              r.defaultValue);
    }
} // namespace

void SolmiraHX2719AudioProcessor::createParameters()
{
    addHostParameter (onBypassParameter = makeToggle (onBypassIndex));
    addHostParameter (reverbTypeParameter = makeChoice (reverbTypeIndex));
    addHostParameter (stereoOnParameter = makeToggle (stereoOnIndex));
    addHostParameter (reverbParameter = makeLevel (reverbIndex));
    addHostParameter (toneParameter = makeLevel (toneIndex));
    addHostParameter (wetLevelParameter = makeLevel (wetLevelIndex));
    addHostParameter (dryLevelParameter = makeLevel (dryLevelIndex));
}

void SolmiraHX2719AudioProcessor::addHostParameter (juce::RangedAudioParameter* parameter)
{
    // This must come first: the framework assigns the index that is read on the next line.
    addParameter (parameter);

    ParameterRecord record;
    record.parameterIndex = parameter->getParameterIndex();
    record.name = parameter->getName (1024);

    // Choice is tested before float, and a toggle falls to the last branch; for example, five type
    // names give a maxValue of 4.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        record.maxValue = choice->choices.size() - 1;
        record.isChoice = true;
        record.initialValue = (float) juce::roundToInt (choice->getIndex());
    }
    else if (auto* number = dynamic_cast<juce::AudioParameterFloat*> (parameter))
    {
        // The larger end of the range, truncated: a range of 0 to 10 gives 10.
        record.maxValue = (int) juce::jmax (number->range.start, number->range.end);
        record.initialValue = number->get();
    }
    else
    {
        record.maxValue = 0;
        record.initialValue = parameter->getValue() >= 0.5f ? 1.0f : 0.0f;
    }

    hostParameters[(size_t) record.parameterIndex] = parameter;
    parameterRecords.push_back (record);
    // Listening starts last, so no change reaches parameterValueChanged before the parameter is
    // filed and recorded.
    parameter->addListener (this);
}

const ParameterRecord* SolmiraHX2719AudioProcessor::getParameterRecord (int index) const noexcept
{
    // An out-of-range index gives null, so the two getters below return an empty name or 0.
    if (index < 0 || index >= (int) parameterRecords.size())
        return nullptr;
    return &parameterRecords[(size_t) index];
}

juce::String SolmiraHX2719AudioProcessor::getParameterRecordName (int index) const
{
    const auto* record = getParameterRecord (index);
    return record != nullptr ? record->name : juce::String();
}

float SolmiraHX2719AudioProcessor::getNormalisedRecordValue (int index) const
{
    const auto* record = getParameterRecord (index);
    return record != nullptr ? record->normalisedInitialValue() : 0.0f;
}

float SolmiraHX2719AudioProcessor::hostValue (int index) const
{
    // The listener (parameterValueChanged) makes every value one the parameter
    // can hold; until it has, or when a host sets a value without telling the
    // listeners, the engines and the footswitch read it as the listener would
    // keep it, and a NaN as the value the program holds.
    const float value = hostParameters[(size_t) index]->getValue();
    if (! std::isnan (value))
        return ParameterTable::heldValue (index, value);
    return programBank.getLiveValue (index);
}

int SolmiraHX2719AudioProcessor::reverbTypeIndexValue() const
{
    // The type is derived from the held value, so an unnotified or NaN value still yields a valid
    // index.
    return ParameterTable::reverbTypeForValue (hostValue (reverbTypeIndex));
}

void SolmiraHX2719AudioProcessor::setParameterValue (int index, float value)
{
    // An index outside the host parameters is ignored.
    if (index < 0 || index >= numHostParameters)
        return;

    auto* parameter = hostParameters[(size_t) index];
    // setValue alone notifies no listener; the explicit message reaches parameterValueChanged,
    // where the value is held and routed.
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}
