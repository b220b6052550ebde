/*
 * Runs the shared parameter-automation check on ConcertHallReverb at 44.1 and 96 kHz.
 */
#include "ParameterAutomationCheck.h"
#include "engines/ConcertHallReverb.h"

TEST (ConcertHallReverbConcurrency, AllParametersAutomatedWhileProcessing)
{
    for (float fs : { 44100.0f, 96000.0f })
        ParameterAutomationCheck::run<ConcertHallReverb> (fs, 20240611u);
}
