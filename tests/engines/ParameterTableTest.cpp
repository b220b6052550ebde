/*
 * Checks the shared parameter table against the engines: each engine's reverb type and reported
 * name, which host parameters feed which engine slots, and the normalised value of each reverb
 * type.
 */
#include "engines/ConcertHallReverb.h"
#include "engines/ParameterTable.h"
#include "engines/PlateReverb3.h"
#include "engines/RoomReverb.h"
#include "engines/ShimmerReverb.h"
#include "engines/SpringReverb.h"
#include <gtest/gtest.h>
#include <climits>
#include <cctype>
#include <string>

namespace
{
    // A throwaway engine is built per type only to read its reported name.
    template <typename Engine>
    void expectEngine (int type, const char* className)
    {
        SCOPED_TRACE (className);
        EXPECT_EQ ((int) Engine::reverbType, type);
        Engine engine;
        EXPECT_STREQ (engine.getName(), className);
    }
} // namespace

// The engines in reverb-type order, each reporting its class name.
TEST (ParameterTable, EnginesKnowTheirTypeAndReportTheirClassName)
{
    expectEngine<RoomReverb> (0, "RoomReverb");
    expectEngine<ConcertHallReverb> (1, "ConcertHallReverb");
    expectEngine<PlateReverb3> (2, "PlateReverb3");
    expectEngine<SpringReverb> (3, "SpringReverb");
    expectEngine<ShimmerReverb> (4, "ShimmerReverb");
}

// Host onBypass and reverbType feed no engine slot; the others feed the
// engine parameter of their own name (dry and wet swap places).
TEST (ParameterTable, HostParametersFeedTheEngineSlotOfTheirName)
{
    // Host parameters 0 and 1 (onBypass and reverbType) feed nothing; the last two map to slots 5
    // and 4, the dry and wet swap.
    const int expectedSlots[] = { -1, -1, 1, 2, 3, 5, 4 };
    constexpr auto slots = ParameterTable::engineSlots();
    ASSERT_EQ (slots.size(), std::size (expectedSlots));

    for (int i = 0; i < ParameterTable::numHostParameters; ++i)
    {
        const auto& row = ParameterTable::hostParameters[i];
        SCOPED_TRACE (row.name);
        EXPECT_EQ (slots[(size_t) i], expectedSlots[i]);
        EXPECT_EQ (ParameterTable::feedsEngines (i), expectedSlots[i] >= 0);
        if (row.engineSlot < 0)
            continue;

        std::string hostName = row.name;
        // Host names differ from engine names only in the case of their first letter, so
        // capitalising it must give the engine's name.
        hostName[0] = (char) std::toupper ((unsigned char) hostName[0]);
        EXPECT_EQ (hostName, ParameterTable::engineParameters[row.engineSlot].name);
    }

    // Out-of-range and extreme indices must report that they feed no engine, not read past the
    // table.
    for (const int index : { -1, 7, INT_MIN, INT_MAX })
        EXPECT_FALSE (ParameterTable::feedsEngines (index)) << index;
}

TEST (ParameterTable, ReverbTypeValuesAreTheIndexOverFour)
{
    // Five types spread evenly over 0 to 1, a step of 0.25 each.
    const float expected[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    ASSERT_EQ (ParameterTable::numReverbTypes, (int) std::size (expected));
    for (int type = 0; type < ParameterTable::numReverbTypes; ++type)
        EXPECT_EQ (ParameterTable::normalisedReverbType (type), expected[type]) << type;
}
