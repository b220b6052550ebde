#include "editor/SolmiraHX2719AudioProcessorEditor.h"
#include <benchmark/benchmark.h>
#include <functional>

// A click on the editor's next arrow with the preset folder at the preset
// menu's bounds (10 000 folder entries, 16 levels of sub-folders), through
// the real editor: the load, then the four refresh ticks that follow a
// program change. Unchanged, the folder is not read at all; after a change
// it is read once. The budget is 100 ms a click. Run:
//   build/bench/solmira_bench --benchmark_filter=PresetMenu

namespace
{
    constexpr int entries = 10000;
    constexpr int levels = 16;
    constexpr int clicks = 40;

    /** A preset folder under a temporary user documents folder, deleted afterwards. */
    struct PresetTree
    {
        PresetTree() { presets.createDirectory(); }
        ~PresetTree() { root.deleteRecursively(); }

        const juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("solmira-menu-bench", {}, false) };
        const juce::File documents { root.getChildFile ("Documents") };
        const juce::File presets { PresetLocations (documents, root.getChildFile ("opt")).userPresetFolder() };
        juce::File deepest;
    };

    /** 10 000 entries: a chain of 16 nested folders, presets spread over the root and every level. */
    void fillDeepTree (PresetTree& tree, const juce::MemoryBlock& preset)
    {
        const int files = entries - levels;
        auto folder = tree.presets;
        for (int level = 0; level <= levels; ++level)
        {
            folder.createDirectory();
            const int here = files / (levels + 1) + (level == 0 ? files % (levels + 1) : 0);
            for (int i = 0; i < here; ++i)
                folder.getChildFile ("Preset " + juce::String (i).paddedLeft ('0', 4) + ".zspr").replaceWithData (preset.getData(), preset.getSize());
            tree.deepest = folder;
            folder = folder.getChildFile ("Level " + juce::String (level + 1));
        }
        tree.presets.getChildFile ("Init.zspr").replaceWithData (preset.getData(), preset.getSize());
    }

    /** 12 000 empty folders under Hall/ and a few presets: more entries than the menu reads. */
    void fillCrowdedFolder (PresetTree& tree, const juce::MemoryBlock& preset)
    {
        const auto hall = tree.presets.getChildFile ("Hall");
        for (int i = 0; i < 12000; ++i)
            hall.getChildFile ("Empty " + juce::String (i)).createDirectory();
        for (const auto* name : { "Init.zspr", "Room.zspr", "Zulu.zspr" })
            tree.presets.getChildFile (name).replaceWithData (preset.getData(), preset.getSize());
        tree.deepest = tree.presets;
    }

    void nextArrowClick (benchmark::State& state, const std::function<void (PresetTree&, const juce::MemoryBlock&)>& fill,
                         bool changeBeforeEachClick)
    {
        PresetTree tree;
        SolmiraHX2719AudioProcessor processor;
        const auto presetFile = tree.root.getChildFile ("one.zspr");
        if (! processor.savePresetFile (presetFile))
        {
            state.SkipWithError ("could not write a preset");
            return;
        }
        juce::MemoryBlock preset;
        presetFile.loadFileAsData (preset);
        fill (tree, preset);
        processor.setCurrentPresetPath ("Init.zspr");

        // Folder stamps younger than 2 s are not trusted, so the first reads
        // would repeat; a user's folder is older than that.
        juce::Thread::sleep (2100);

        SolmiraHX2719AudioProcessorEditor editor (processor, PresetLocations (tree.documents, tree.root.getChildFile ("opt")));
        editor.stopTimer();
        editor.openExternally = [] (const juce::String&) {};
        const auto click = [&editor]
        {
            editor.loadNextPreset();
            for (int tick = 0; tick < 4; ++tick)
                editor.timerCallback();
        };
        for (int tick = 0; tick < 4; ++tick)
            editor.timerCallback();
        click();

        const ZendraPresetMenu* menu = nullptr;
        for (auto* child : editor.getChildren())
            if (child->getName() == "presetMenu_")
                menu = dynamic_cast<ZendraPresetMenu*> (child);
        const int readsBefore = menu->getBuildCount();

        int change = 0;
        const auto marker = tree.deepest.getChildFile ("Added.zspr");
        for (auto _ : state)
        {
            if (changeBeforeEachClick)
            {
                state.PauseTiming();
                if (change++ % 2 == 0)
                    marker.replaceWithData (preset.getData(), preset.getSize());
                else
                    marker.deleteFile();
                state.ResumeTiming();
            }
            const auto before = menu->getCurrentFile();
            click();
            // A click that lands where it started measured no step.
            if (menu->getCurrentFile() == before)
            {
                state.SkipWithError ("the next arrow did not move to another preset");
                break;
            }
        }

        state.counters["folderReadsPerClick"] = (double) (menu->getBuildCount() - readsBefore) / (double) state.iterations();
        state.counters["items"] = menu->getNextItemId() - 1;
        state.counters["folders"] = menu->getMenuCount();
    }

    void registerAll()
    {
        const std::pair<const char*, std::function<void (PresetTree&, const juce::MemoryBlock&)>> layouts[] = {
            { "10000 entries over 16 levels", fillDeepTree },
            { "12000 empty folders under Hall", fillCrowdedFolder },
        };
        for (const auto& [name, fill] : layouts)
            for (const bool change : { false, true })
                benchmark::RegisterBenchmark (("PresetMenu/next arrow/" + std::string (name) + (change ? "/after a change" : "/unchanged")).c_str(),
                                              [fill = fill, change] (benchmark::State& state) { nextArrowClick (state, fill, change); })
                    ->Unit (benchmark::kMillisecond)
                    ->Iterations (clicks);
    }

    const bool registered = (registerAll(), true);
} // namespace
