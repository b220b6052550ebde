#include "bench/BlockBenchCommon.h"
#include "dsp/delays/DopplerPitchShifter.h"

// One step of the pitch shifter at the shimmer engine's setting: an octave
// up, 25 % feedback, 75 ms, at 44.1 kHz.
namespace
{
void prepare (DopplerPitchShifter& p)
{
    p.setSampleRate (44100.0f);
    p.reset();
    p.setFeedback (0.25f);
    p.setDelayTime (0.075f);
    p.recalculate();
}
} // namespace

static void PitchShifterStereo (benchmark::State& state)
{
    DopplerPitchShifter p;
    prepare (p);
    BlockBench::runStereo (state, [&] (double& l, double& r) { p.processStereoSample (l, r); });
}
BENCHMARK (PitchShifterStereo);

static void PitchShifterMonoPair (benchmark::State& state)
{
    // Two mono steps: the cost of a dual-mono use of the block.
    DopplerPitchShifter p;
    prepare (p);
    BlockBench::runStereo (state, [&] (double& l, double& r) {
        p.processMonoSample (l);
        p.processMonoSample (r);
    });
}
BENCHMARK (PitchShifterMonoPair);
