/*
 * Runs the shared parameter automation check against the plate at two rates.
 */
#include "ParameterAutomationCheck.h"
#include "engines/PlateReverb3.h"

TEST (PlateReverb3Concurrency, AllParametersAutomatedWhileProcessing)
{
    for (float fs : { 44100.0f, 96000.0f })
        ParameterAutomationCheck::run<PlateReverb3> (fs, 20240611u);
}
