#pragma once

#include "engines/ParameterTable.h"
#include <string>

/** Names for the typed engine suites, so a result reads Suite/RoomReverb.Test, not Suite/0.Test. */
struct EngineTypeNames
{
    template <typename Engine>
    static std::string GetName (int)
    {
        return ParameterTable::engineNames[Engine::reverbType];
    }
};
