/*
 * Checks the factory presets against the processor. A fresh processor names Init and matches it,
 * and Init alone lies at the top. The type folders match the reverb type choices one to one. Every
 * preset in them loads, selects its folder's type, leaves the on switch on, reads as unmodified
 * against itself and as modified against Init. Each preset gets its own processor, so one load
 * cannot leave state behind for the next.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "processor/PatchLoadResult.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

// The checked-in factory presets (resources/presets) as the processor reads
// them: Init at the top, a folder per reverb type holding that engine's presets.

namespace
{
    // Resolved once from the build's SOLMIRA_FACTORY_PRESET_FOLDER definition.
    const juce::File folder (SOLMIRA_FACTORY_PRESET_FOLDER);

    juce::Array<juce::File> presetsIn (const juce::File& directory)
    {
        // Only this folder, not its subfolders, and only .zspr files.
        auto files = directory.findChildFiles (juce::File::findFiles, false, "*.zspr");
        // Sorted so a comparison does not depend on the order the file system lists files in.
        files.sort();
        return files;
    }
} // namespace

TEST (FactoryPresets, InitIsWhatTheProcessorStartsWith)
{
    const auto init = folder.getChildFile ("Init.zspr");
    ASSERT_TRUE (init.existsAsFile());

    // A new program names Init.zspr and holds exactly its values, so it shows "Init" unmodified.
    auto p = makeProcessor();
    EXPECT_EQ (p->getCurrentPresetPath(), "Init.zspr");
    EXPECT_EQ (p->getProgramName (0), "Init");
    EXPECT_FALSE (p->isPresetFileModified (init));

    EXPECT_EQ (presetsIn (folder), juce::Array<juce::File> { init }) << "only Init lies at the top";
}

TEST (FactoryPresets, EachTypeFolderHoldsPresetsOfItsOwnEngine)
{
    auto p = makeProcessor();
    const auto types = p->reverbTypeParameter->choices;

    juce::StringArray folders;
    for (const auto& sub : folder.findChildFiles (juce::File::findDirectories, false))
        folders.add (sub.getFileName());
    // Both lists are sorted, so the folder order need not follow the choice order; equality rules
    // out missing or extra folders.
    folders.sort (false);
    auto expectedFolders = types;
    expectedFolders.sort (false);
    EXPECT_EQ (folders, expectedFolders);

    const auto init = folder.getChildFile ("Init.zspr");
    juce::StringArray names;

    for (int type = 0; type < types.size(); ++type)
    {
        const auto presets = presetsIn (folder.getChildFile (types[type]));
        // Each type needs at least three presets.
        EXPECT_GE (presets.size(), 3) << types[type];

        for (const auto& file : presets)
        {
            const auto what = file.getRelativePathFrom (folder).toStdString();
            auto q = makeProcessor();
            EXPECT_EQ (q->loadPresetFile (file), PatchLoadResult::loaded) << what;
            EXPECT_EQ (q->reverbTypeParameter->getIndex(), type) << what;
            EXPECT_TRUE (q->onBypassParameter->get()) << what;
            EXPECT_FALSE (q->isPresetFileModified (file)) << what;
            EXPECT_TRUE (q->isPresetFileModified (init)) << what << " is only Init";

            // Names are compared without the extension and across all folders, so the same name in
            // two type folders fails.
            EXPECT_FALSE (names.contains (file.getFileNameWithoutExtension())) << what << ": names are unique";
            names.add (file.getFileNameWithoutExtension());
        }
    }
}

} // namespace SOLMIRA_TEST_UNIT
