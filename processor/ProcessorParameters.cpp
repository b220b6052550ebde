#include "SolmiraHX2719AudioProcessor.h"
#include <cmath>

namespace
{
    juce::NormalisableRange<float> unitRange()
    {
        return { 0.0f, 1.0f, 1e-5f, 1.0f, false };
    }
} // namespace

void SolmiraHX2719AudioProcessor::createParameters()
{
    addHostParameter (onBypassParameter = new juce::AudioParameterBool ({ "Shx4_000000" }, "onBypass", true));
    addHostParameter (reverbTypeParameter = new juce::AudioParameterChoice ({ "Shx4_000010" }, "reverbType",
                                                                            juce::StringArray { "Room", "Hall", "Plate", "Spring", "Shimmer" }, 0));
    addHostParameter (stereoOnParameter = new juce::AudioParameterBool ({ "Shx4_000100" }, "stereoOn", false));
    addHostParameter (reverbParameter = new juce::AudioParameterFloat ({ "Shx4_000200" }, "reverb", unitRange(), 0.5f));
    addHostParameter (toneParameter = new juce::AudioParameterFloat ({ "Shx4_000300" }, "tone", unitRange(), 0.5f));
    addHostParameter (wetLevelParameter = new juce::AudioParameterFloat ({ "Shx4_000400" }, "wetLevel", unitRange(), 0.5f));
    addHostParameter (dryLevelParameter = new juce::AudioParameterFloat ({ "Shx4_000500" }, "dryLevel", unitRange(), 0.5f));
}

void SolmiraHX2719AudioProcessor::addHostParameter (juce::RangedAudioParameter* parameter)
{
    addParameter (parameter);

    ParameterRecord record;
    record.parameterIndex = parameter->getParameterIndex();
    record.name = parameter->getName (1024);

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        record.maxValue = choice->choices.size() - 1;
        record.isChoice = true;
        record.initialValue = (float) juce::roundToInt (choice->getIndex());
    }
    else if (auto* number = dynamic_cast<juce::AudioParameterFloat*> (parameter))
    {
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
    parameter->addListener (this);
}

const ParameterRecord* SolmiraHX2719AudioProcessor::getParameterRecord (int index) const noexcept
{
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
    // A NaN that a host set is undone by the listener (parameterValueChanged);
    // until then, or when a host sets one without telling the listeners, the
    // engines and the footswitch read the value the program holds.
    const float value = hostParameters[(size_t) index]->getValue();
    if (! std::isnan (value))
        return value;
    return programBank.getLiveValue (index);
}

int SolmiraHX2719AudioProcessor::reverbTypeIndexValue() const
{
    return juce::jlimit (0, numEngines - 1, reverbTypeParameter->getIndex());
}

void SolmiraHX2719AudioProcessor::setParameterValue (int index, float value)
{
    if (index < 0 || index >= numHostParameters)
        return;

    auto* parameter = hostParameters[(size_t) index];
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}
