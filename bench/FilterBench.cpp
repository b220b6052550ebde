#include "bench/BlockBenchCommon.h"
#include "dsp/filters/BiquadFilter.h"
#include "dsp/filters/OnePole.h"
#include "dsp/filters/OnePoleV2.h"

// One stereo step of each general-purpose filter at 44.1 kHz, with cutoffs
// the engines use.
namespace
{
template <typename Filter>
void prepare (Filter& f, float cutoff)
{
    f.resetAndInit();
    f.setCutoff (cutoff);
    f.recalculate();
}
} // namespace

static void OnePoleStereoLowpass (benchmark::State& state)
{
    OnePole f;
    prepare (f, 5000.0f);
    BlockBench::runStereo (state, [&] (double& l, double& r) { f.processStereoSample (l, r); });
}
BENCHMARK (OnePoleStereoLowpass);

static void OnePoleStereoHighpass (benchmark::State& state)
{
    OnePole f;
    prepare (f, 40.0f);
    BlockBench::runStereo (state, [&] (double& l, double& r) { f.processStereoHighpass (l, r); });
}
BENCHMARK (OnePoleStereoHighpass);

static void OnePoleV2MonoLowpassPair (benchmark::State& state)
{
    // Two mono calls per step on one filter, as the mono cores drive theirs.
    OnePoleV2 f;
    prepare (f, 4000.0f);
    BlockBench::runStereo (state, [&] (double& l, double& r) {
        f.processMonoSample (l);
        f.processMonoSample (r);
    });
}
BENCHMARK (OnePoleV2MonoLowpassPair);

static void BiquadStereoHighShelf (benchmark::State& state)
{
    BiquadFilter f;
    f.setHighShelf (0, 3000.0f, 0.707f, -6.0f);
    f.recalculate();
    BlockBench::runStereo (state, [&] (double& l, double& r) { f.processStereoSample (l, r); });
}
BENCHMARK (BiquadStereoHighShelf);
