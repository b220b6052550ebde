/*
 * Runs the shared parameter automation check on ShimmerReverb at 44.1 and 96 kHz with a fixed
 * seed.
 */
#include "ParameterAutomationCheck.h"
#include "engines/ShimmerReverb.h"

TEST (ShimmerReverbConcurrency, AllParametersAutomatedWhileProcessing)
{
    for (float fs : { 44100.0f, 96000.0f })
        ParameterAutomationCheck::run<ShimmerReverb> (fs, 20240611u);
}
