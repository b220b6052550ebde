#pragma once

#include <string>

class RoomReverb;
class ConcertHallReverb;
class PlateReverb3;
class ShimmerReverb;
class SpringReverb;

/** Names for the typed engine suites, so a result reads Suite/RoomReverb.Test, not Suite/0.Test. */
template <typename Engine>
constexpr const char* engineTypeName = nullptr;

template <>
constexpr const char* engineTypeName<RoomReverb> = "RoomReverb";
template <>
constexpr const char* engineTypeName<ConcertHallReverb> = "ConcertHallReverb";
template <>
constexpr const char* engineTypeName<PlateReverb3> = "PlateReverb3";
template <>
constexpr const char* engineTypeName<ShimmerReverb> = "ShimmerReverb";
template <>
constexpr const char* engineTypeName<SpringReverb> = "SpringReverb";

struct EngineTypeNames
{
    template <typename Engine>
    static std::string GetName (int)
    {
        static_assert (engineTypeName<Engine> != nullptr, "name the engine above");
        return engineTypeName<Engine>;
    }
};
