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

    // Every value a host or the editor sets arrives here, so this is where it
    // is made one the parameter can hold. A NaN is no value: the parameter
    // returns to the one the program holds, unnoticed by anything else.
    auto* parameter = hostParameters[(size_t) parameterIndex];
    if (std::isnan (newValue))
    {
        parameter->setValue (programBank.getLiveValue (parameterIndex));
        return;
    }

    // A pushed value is routed when pushed; telling the host of it later must not route it again.
    if (isOwnAnnouncement (parameterIndex, newValue))
        return;

    // Anything else is kept to the range (an infinity to the end it points
    // at), a switch to off or on and the type to its index, in the parameter
    // too, so what the host reads back is what the sound, the program and the
    // documents hold. The framework's levels and choice limit what they take
    // themselves; a switch stores whatever it is given.
    const float held = ParameterTable::heldValue (parameterIndex, newValue);
    if (held != newValue && parameter->getValue() != held)
        parameter->setValue (held);
    storeAndRouteChange (parameterIndex, held);
}

void SolmiraHX2719AudioProcessor::handleParameterChange (int index, float value)
{
    if (isHostParameterIndex (index) && ! std::isnan (value))
        storeAndRouteChange (index, ParameterTable::heldValue (index, value));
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
