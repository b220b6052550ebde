/*
 * Runs the shared parameter automation check on RoomReverb at 44.1 and 96 kHz with a fixed seed.
 */
#include "ParameterAutomationCheck.h"
#include "engines/RoomReverb.h"

TEST (RoomReverbConcurrency, AllParametersAutomatedWhileProcessing)
{
    for (float fs : { 44100.0f, 96000.0f })
        ParameterAutomationCheck::run<RoomReverb> (fs, 20240611u);
}
