#include "ParameterAutomationCheck.h"
#include "engines/ConcertHallReverb.h"
#include "engines/PlateReverb3.h"
#include "engines/RoomReverb.h"
#include "engines/ShimmerReverb.h"
#include "engines/SpringReverb.h"
#include <string>

// Run under ThreadSanitizer in CI: a host's automation of all six parameters on
// another thread while the audio thread processes, for every engine.

namespace
{
template <typename Engine>
struct Traits;

template <>
struct Traits<RoomReverb>
{
    static constexpr const char* name = "RoomReverb";
    static constexpr float rates[2] = { 44100.0f, 96000.0f };
    static constexpr bool toneNoticeFromAnyThread = false;
};

template <>
struct Traits<ConcertHallReverb>
{
    static constexpr const char* name = "ConcertHallReverb";
    static constexpr float rates[2] = { 44100.0f, 96000.0f };
    static constexpr bool toneNoticeFromAnyThread = false; // the thread that changed Tone computes the filters
};

template <>
struct Traits<PlateReverb3>
{
    static constexpr const char* name = "PlateReverb3";
    static constexpr float rates[2] = { 44100.0f, 96000.0f };
    static constexpr bool toneNoticeFromAnyThread = false;
};

template <>
struct Traits<ShimmerReverb>
{
    static constexpr const char* name = "ShimmerReverb";
    static constexpr float rates[2] = { 44100.0f, 96000.0f };
    static constexpr bool toneNoticeFromAnyThread = false;
};

template <>
struct Traits<SpringReverb>
{
    static constexpr const char* name = "SpringReverb";
    static constexpr float rates[2] = { 44100.0f, 48000.0f }; // 48 kHz runs the low chirps at twice the rate
    static constexpr bool toneNoticeFromAnyThread = true; // only posts a request the core takes at its next block
};

struct EngineName
{
    template <typename Engine>
    static std::string GetName (int) { return Traits<Engine>::name; }
};

template <typename Engine>
class EngineConcurrency : public testing::Test
{
};

using Engines = testing::Types<RoomReverb, ConcertHallReverb, PlateReverb3, ShimmerReverb, SpringReverb>;
} // namespace

TYPED_TEST_SUITE (EngineConcurrency, Engines, EngineName);

TYPED_TEST (EngineConcurrency, AllParametersAutomatedWhileProcessing)
{
    for (float fs : Traits<TypeParam>::rates)
        ParameterAutomationCheck::run<TypeParam> (fs, 20240611u, Traits<TypeParam>::toneNoticeFromAnyThread);
}
