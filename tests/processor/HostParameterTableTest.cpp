/*
 * Pins the table a host sees: the five reverb types paired by index with the engines' class names,
 * and the seven parameters' classes and order, each at the index of the processor's named member.
 */
#include "tests/processor/ProcessorTestSupport.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

// The processor's engines stand in reverb-type order; the type's choice
// text and the engine's class name go together.
TEST (HostParameterTable, EachReverbTypeSelectsTheEngineOfItsName)
{
    const std::pair<const char*, const char*> expected[] = {
        { "Room", "RoomReverb" },     { "Hall", "ConcertHallReverb" },  { "Plate", "PlateReverb3" },
        { "Spring", "SpringReverb" }, { "Shimmer", "ShimmerReverb" },
    };

    auto p = makeProcessor();
    // Adding an engine without a row here fails before the loop reads past the array.
    ASSERT_EQ (Processor::numEngines, (int) std::size (expected));
    for (int type = 0; type < Processor::numEngines; ++type)
    {
        EXPECT_EQ (p->reverbTypeParameter->choices[type], expected[type].first);
        // Compares the text, not the pointers.
        EXPECT_STREQ (p->getEngine (type).getName(), expected[type].second);
    }
}

// Hosts show a switch, a list or a knob by the parameter's class.
TEST (HostParameterTable, ParametersAreOfTheirClasses)
{
    auto p = makeProcessor();
    const auto& parameters = p->getParameters();
    // Asserted so the indexes 0 to 6 below stay in range.
    ASSERT_EQ (parameters.size(), 7);

    for (const int index : { 0, 2 })
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameters[index]), nullptr) << index;
    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameters[1]), nullptr);
    for (const int index : { 3, 4, 5, 6 })
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameters[index]), nullptr) << index;

    // Compares pointers, so each named member must be the very object at that index.
    EXPECT_EQ (parameters[0], p->onBypassParameter);
    EXPECT_EQ (parameters[1], p->reverbTypeParameter);
    EXPECT_EQ (parameters[2], p->stereoOnParameter);
    EXPECT_EQ (parameters[3], p->reverbParameter);
    EXPECT_EQ (parameters[4], p->toneParameter);
    EXPECT_EQ (parameters[5], p->wetLevelParameter);
    EXPECT_EQ (parameters[6], p->dryLevelParameter);
}

} // namespace SOLMIRA_TEST_UNIT
