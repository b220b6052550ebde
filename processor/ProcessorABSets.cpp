#include "processor/SolmiraHX2719AudioProcessor.h"

void SolmiraHX2719AudioProcessor::pushLiveSetAndResync (PushOrigin origin)
{
    // One resynchronisation at a time: another thread's could otherwise resume
    // processing while this one is still pushing values and resetting the engine.
    // The host hears of the values when the outermost scope has let go of the lock.
    const ResyncScope resync (*this);

    // Blocks output silence while the values go in and the engine is resynchronised;
    // with enginesSynced false the pushes start no crossfade and send no notice.
    suspendProcessing (true);
    setEnginesSynced (false);

    const auto& program = programBank.getCurrent();
    const int set = program.getActiveChannel();
    for (int i = 0; i < (int) parameterRecords.size(); ++i)
        pushValue (i, program.getValue (set, i), origin);

    if (isPrepared())
        syncEngines (false);

    suspendProcessing (false);
}

void SolmiraHX2719AudioProcessor::selectABSet (int set)
{
    {
        const ResyncScope resync (*this);
        programBank.getCurrent().setActiveChannel (set);
        pushLiveSetAndResync (PushOrigin::editor);
    }

    parametersChanged = true;
    programChanged = true;
    updateHostDisplay();
}
