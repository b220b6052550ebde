#include "tests/engines/EngineTypeNames.h"
#include "engines/ConcertHallReverb.h"
#include "engines/PlateReverb3.h"
#include "engines/RoomReverb.h"
#include "engines/ShimmerReverb.h"
#include "engines/SpringReverb.h"
#include "tests/engines/ParameterAutomationCheck.h"

// Run under ThreadSanitizer in CI: a host's automation of all six parameters on
// another thread while the audio thread processes, for every engine.

namespace
{
template <typename Engine>
struct Traits
{
    static constexpr float rates[2] = { 44100.0f, 96000.0f };
    // The hall computes its tone filters on the thread that sends the notice, so one thread must.
    static constexpr bool toneNoticeFromAnyThread = false;
};

template <>
struct Traits<SpringReverb>
{
    static constexpr float rates[2] = { 44100.0f, 48000.0f }; // 48 kHz runs the low chirps at twice the rate
    static constexpr bool toneNoticeFromAnyThread = true;    // it only posts a request the core takes at its next block
};

template <typename Engine>
class EngineConcurrency : public testing::Test
{
};

using Engines = testing::Types<RoomReverb, ConcertHallReverb, PlateReverb3, ShimmerReverb, SpringReverb>;
} // namespace

TYPED_TEST_SUITE (EngineConcurrency, Engines, EngineTypeNames);

TYPED_TEST (EngineConcurrency, AllParametersAutomatedWhileProcessing)
{
    for (float fs : Traits<TypeParam>::rates)
        ParameterAutomationCheck::run<TypeParam> (fs, 20240611u, Traits<TypeParam>::toneNoticeFromAnyThread);
}
