#include "processor/SolmiraHX2719AudioProcessor.h"
#include <cmath>

// The route of a parameter change from the host to the engines: the listener
// checks the index, the value goes into the program table, and the routing
// queues it for the audio thread (EngineRouting.cpp), which applies it at the
// start of the next block.

void SolmiraHX2719AudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! isHostParameterIndex (parameterIndex))
        return;

    // A NaN from a host is no value: the parameter returns to the one the
    // program holds, unnoticed by anything else. An infinite value is kept to
    // the end of the range it points at, as the parameter itself keeps it.
    if (std::isnan (newValue))
    {
        hostParameters[(size_t) parameterIndex]->setValue (programBank.getLiveValue (parameterIndex));
        return;
    }
    if (std::isinf (newValue))
        newValue = newValue > 0.0f ? 1.0f : 0.0f;

    // A pushed value is routed when pushed; telling the host of it later must not route it again.
    if (isOwnAnnouncement (parameterIndex, newValue))
        return;
    storeAndRouteChange (parameterIndex, newValue);
}

void SolmiraHX2719AudioProcessor::handleParameterChange (int index, float value)
{
    if (isHostParameterIndex (index))
        storeAndRouteChange (index, value);
}

void SolmiraHX2719AudioProcessor::storeAndRouteChange (int index, float value)
{
    programBank.setLiveValue (index, value);
    parametersChanged = true;
    routing.hostParameterChanged (index);
}

void SolmiraHX2719AudioProcessor::notifyEngineParameterChanged (int index)
{
    if (isHostParameterIndex (index))
        routing.notifyEngineParameterChanged (index);
}

void SolmiraHX2719AudioProcessor::syncEnginesIfPrepared()
{
    if (isPrepared())
        syncEngines (false);
}
