/*
 * Checks what a freshly made, unprepared processor reports: its fixed answers and defaults, each
 * parameter's identifier, name and range, the parameter records and their normalisation, the AAX
 * identifier chosen per bus layout, and the editor it creates. Each test builds its own processor
 * through makeProcessor. The editor test redirects preset locations into a temporary folder and
 * deletes that folder afterwards.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "editor/SolmiraHX2719AudioProcessorEditor.h"
#include "tests/support/TestFolders.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

TEST (ProcessorConstruction, FreshProcessorReportsItsFixedAnswersAndDefaults)
{
    auto p = makeProcessor();

    EXPECT_EQ (p->getName(), "Solmira HX2719");
    EXPECT_EQ (p->getNumPrograms(), 12);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    // Infinite tail length.
    EXPECT_EQ (p->getTailLengthSeconds(), std::numeric_limits<double>::infinity()); // a reverb rings on
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->hasEditor());
    // Unprepared, so no block is allocated, even though getBlockSize already reports 512.
    EXPECT_FALSE (p->isPrepared());
    EXPECT_FALSE (p->areEnginesSynced());
    EXPECT_FALSE (p->programChanged);
    EXPECT_FALSE (p->parametersChanged);
    EXPECT_FALSE (p->channelChanged);
    EXPECT_EQ (p->getAllocatedBlockSize(), 0);
    EXPECT_EQ (p->getBlockSize(), 512);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (p->getProgramName (i), "Init") << "program " << i;
    EXPECT_EQ (p->getCurrentPresetPath(), "Init.zspr");
    EXPECT_EQ (p->getPresetPath (1), "Init.zspr");
}

TEST (ProcessorConstruction, ParametersHaveTheirIdentifiersNamesAndDefaults)
{
    struct Expected
    {
        const char* id;
        const char* name;
        float value;
        int steps; // 0: a continuous float from 0 to 1 in steps of 1e-5
    };
    // Rows follow the order of getParameters, so row i describes parameter i.
    const Expected table[] = {
        { "Shx4_000000", "onBypass", 1.0f, 2 },
        { "Shx4_000010", "reverbType", 0.0f, 5 },
        { "Shx4_000100", "stereoOn", 0.0f, 2 },
        { "Shx4_000200", "reverb", 0.5f, 0 },
        { "Shx4_000300", "tone", 0.5f, 0 },
        { "Shx4_000400", "wetLevel", 0.5f, 0 },
        { "Shx4_000500", "dryLevel", 0.5f, 0 },
    };

    auto p = makeProcessor();
    const auto& parameters = p->getParameters();
    // ASSERT stops the test here, because the loop below reads seven parameters.
    ASSERT_EQ (parameters.size(), 7);

    for (int i = 0; i < 7; ++i)
    {
        // The cast reaches the identifier and range; a null result fails the assertion and ends
        // the test.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), table[i].id);
        EXPECT_EQ (parameter->getName (100), table[i].name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_EQ (parameter->getValue(), table[i].value) << table[i].name;
        EXPECT_EQ (parameter->getDefaultValue(), table[i].value) << table[i].name;
        // Stepped parameters are checked by step count, continuous ones by their whole
        // normalisable range.
        if (table[i].steps > 0)
        {
            EXPECT_EQ (parameter->getNumSteps(), table[i].steps) << table[i].name;
        }
        else
        {
            const auto& range = parameter->getNormalisableRange();
            EXPECT_EQ (range.start, 0.0f);
            EXPECT_EQ (range.end, 1.0f);
            EXPECT_EQ (range.interval, 1e-5f);
            EXPECT_EQ (range.skew, 1.0f);
            EXPECT_FALSE (range.symmetricSkew);
        }
        // At construction the stored program holds each parameter's default.
        EXPECT_EQ (p->getStoredProgramValue (i), table[i].value) << table[i].name;
    }

    // Choice names in index order.
    EXPECT_EQ (p->reverbTypeParameter->choices,
               juce::StringArray ({ "Room", "Hall", "Plate", "Spring", "Shimmer" }));
}

TEST (ProcessorConstruction, RecordsHoldNamesScalesAndInitialValues)
{
    struct Expected
    {
        const char* name;
        int maxValue;
        bool isChoice;
        float initialValue;
    };
    // maxValue is 0 for the toggles, 4 for the choice (indices 0 to 4) and 1 for continuous
    // values.
    const Expected table[] = {
        { "onBypass", 0, false, 1.0f },
        { "reverbType", 4, true, 0.0f },
        { "stereoOn", 0, false, 0.0f },
        { "reverb", 1, false, 0.5f },
        { "tone", 1, false, 0.5f },
        { "wetLevel", 1, false, 0.5f },
        { "dryLevel", 1, false, 0.5f },
    };

    auto p = makeProcessor();
    ASSERT_EQ (p->getNumParameterRecords(), 7);

    for (int i = 0; i < 7; ++i)
    {
        const auto* record = p->getParameterRecord (i);
        ASSERT_NE (record, nullptr);
        EXPECT_EQ (record->parameterIndex, i);
        EXPECT_EQ (record->name, table[i].name);
        EXPECT_EQ (p->getParameterRecordName (i), table[i].name);
        EXPECT_EQ (record->maxValue, table[i].maxValue) << table[i].name;
        EXPECT_EQ (record->isChoice, table[i].isChoice) << table[i].name;
        EXPECT_EQ (record->initialValue, table[i].initialValue) << table[i].name;
        EXPECT_EQ (p->getNormalisedRecordValue (i), table[i].initialValue) << table[i].name;
    }

    // Indices outside 0 to 6 give an empty name and 0.
    EXPECT_EQ (p->getParameterRecordName (7), "");
    EXPECT_EQ (p->getParameterRecordName (-1), "");
    EXPECT_EQ (p->getNormalisedRecordValue (7), 0.0f);
    EXPECT_EQ (p->getNormalisedRecordValue (-1), 0.0f);
}

TEST (ProcessorConstruction, RecordScaleKeepsTheHighestChoiceJustBelowOne)
{
    auto p = makeProcessor();
    const auto& choice = *p->getParameterRecord (Processor::reverbTypeIndex);
    const auto& level = *p->getParameterRecord (Processor::wetLevelIndex);
    const auto& toggle = *p->getParameterRecord (Processor::onBypassIndex);

    // The choice scale divides by maxValue + 1e-6, so index 4 maps just below 1; index 2 maps to
    // about 0.4999999.
    EXPECT_EQ (choice.toNormalised (4.0f), 4.0f / (4.0f + 1e-6f));
    EXPECT_LT (choice.toNormalised (4.0f), 1.0f);
    EXPECT_EQ (level.toNormalised (0.25f), 0.25f);
    EXPECT_EQ (toggle.toNormalised (1.0f), 1.0f);

    // Every index survives the trip through the choice parameter.
    for (int index = 0; index <= 4; ++index)
    {
        // Each index, once normalised and pushed through the choice parameter, reads back as
        // itself.
        p->reverbTypeParameter->setValueNotifyingHost (choice.toNormalised ((float) index));
        EXPECT_EQ (p->reverbTypeParameter->getIndex(), index);
    }

    // A record with a negative maxValue normalises to 0.
    ParameterRecord broken;
    broken.maxValue = -1;
    EXPECT_EQ (broken.toNormalised (3.0f), 0.0f);
}

TEST (ProcessorConstruction, AaxPluginIdentifiersFollowTheMainBusLayout)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto quad = juce::AudioChannelSet::quadraphonic();

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool audioSuite;
        juce::int32 expected;
    };
    // Stereo→mono and mono→quad give the same identifier as stereo→stereo, and the audioSuite flag
    // changes the result for the same layout.
    const Case cases[] = {
        { stereo, stereo, false, 0x6A636161 },
        { mono, stereo, true, 0x6A796162 },
        { mono, mono, false, 0x6A636163 },
        { stereo, mono, false, 0x6A636161 },
        { mono, quad, false, 0x6A636161 },
        { mono, mono, true, 0x6A796163 },
        { quad, stereo, true, 0x6A796161 },
    };

    auto p = makeProcessor();
    for (const auto& c : cases)
        EXPECT_EQ (p->getAAXPluginIDForMainBusConfig (c.in, c.out, c.audioSuite), c.expected)
            << c.in.getDescription() << " -> " << c.out.getDescription() << " audioSuite " << c.audioSuite;
}

TEST (ProcessorConstruction, EditorIsThePluginsOwnPanel)
{
    // The editor reads and writes its files; keep them out of the real home.
    const auto root = TestFolders::createUnique ("solmira-processor-test");
    {
        // ScopedRoots points preset locations into the temporary folder while in scope; the block
        // closes before deleteRecursively, so the editor and processor are destroyed first.
        const PresetLocations::ScopedRoots roots (root.getChildFile ("Documents"), root.getChildFile ("opt"));
        auto p = makeProcessor();
        EXPECT_TRUE (p->hasEditor());
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_NE (dynamic_cast<SolmiraHX2719AudioProcessorEditor*> (editor.get()), nullptr);
        // The editor opens at a fixed 325 by 454.
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    }
    root.deleteRecursively();
}

} // namespace SOLMIRA_TEST_UNIT
