#include "SolmiraHX2719AudioProcessor.h"

void SolmiraHX2719AudioProcessor::pushLiveSetAndResync()
{
    // One resynchronisation at a time: another thread's could otherwise resume
    // processing while this one is still pushing values and resetting the engine.
    const juce::ScopedLock resync (resyncLock);

    // Blocks output silence while the values go in and the engine is resynchronised;
    // with enginesSynced false the pushes start no crossfade and send no notice.
    suspendProcessing (true);
    setEnginesSynced (false);

    // The processor's own listener stores each value back into the live set it came from.
    const auto& program = programs[(size_t) getCurrentProgram()];
    const int set = program.getActiveChannel();
    for (int i = 0; i < (int) parameterRecords.size(); ++i)
        setParameterValue (i, program.getValue (set, i));

    if (isPrepared())
        syncEngines (false);

    suspendProcessing (false);
}

void SolmiraHX2719AudioProcessor::selectABSet (int set)
{
    {
        const juce::ScopedLock resync (resyncLock);
        programs[(size_t) getCurrentProgram()].setActiveChannel (set);
        pushLiveSetAndResync();
    }

    parametersChanged = true;
    programChanged = true;
    updateHostDisplay();
}

void SolmiraHX2719AudioProcessor::copyActiveSetOntoOther()
{
    // Under the lock, so a host-state restore cannot rewrite the program halfway through the copy.
    const juce::ScopedLock resync (resyncLock);
    auto& program = programs[(size_t) getCurrentProgram()];
    const int from = program.getActiveChannel();
    const int to = Program::numSets - 1 - from;

    for (const auto& record : parameterRecords)
        program.setValue (to, record.parameterIndex, program.getValue (from, record.parameterIndex));
}
