#include "processor/SolmiraHX2719AudioProcessor.h"
#include <cstdio>

// Writes the factory presets with the processor's own preset writer: for each
// one, the parameters are set as a host or the editor sets them (normalised
// values, the host told) and the live set is saved. The build does not run
// this; its output is checked in under resources/presets, and the
// FactoryPresetsAreCurrent test checks that a fresh run still gives the same files.
//
//   solmira_factory_presets <folder>

namespace
{
    using Processor = SolmiraHX2719AudioProcessor;
    using namespace ParameterTable; // the reverb types; each type's presets go in a folder of its name

    struct FactoryPreset
    {
        const char* name;
        ReverbType type;
        bool stereo;
        float reverb, tone, wetLevel, dryLevel; // normalised; 0.5 is unity gain for the levels
    };

    // Three or more per engine, each named for what it is for.
    constexpr FactoryPreset presets[] = {
        { "Drum Room", room, true, 0.30f, 0.55f, 0.40f, 0.50f },
        { "Tight Room", room, true, 0.15f, 0.60f, 0.35f, 0.50f },
        { "Vocal Room", room, true, 0.25f, 0.45f, 0.30f, 0.50f },
        { "Live Room", room, true, 0.55f, 0.50f, 0.45f, 0.50f },

        { "Large Hall", hall, true, 0.80f, 0.50f, 0.45f, 0.50f },
        { "Strings Hall", hall, true, 0.65f, 0.40f, 0.40f, 0.50f },
        { "Piano Hall", hall, true, 0.55f, 0.55f, 0.35f, 0.50f },
        { "Send Hall (Wet Only)", hall, true, 0.70f, 0.50f, 0.50f, 0.00f },

        { "Vocal Plate", plate, true, 0.50f, 0.65f, 0.40f, 0.50f },
        { "Snare Plate", plate, true, 0.35f, 0.70f, 0.45f, 0.50f },
        { "Ballad Plate", plate, true, 0.70f, 0.35f, 0.40f, 0.50f },

        { "Guitar Spring", spring, false, 0.45f, 0.55f, 0.40f, 0.50f },
        { "Surf Spring", spring, false, 0.75f, 0.70f, 0.60f, 0.50f },
        { "Dub Spring", spring, true, 0.85f, 0.35f, 0.55f, 0.50f },

        { "Cathedral Shimmer", shimmer, true, 0.90f, 0.55f, 0.50f, 0.50f },
        { "Ambient Pad Shimmer", shimmer, true, 0.75f, 0.45f, 0.60f, 0.40f },
        { "Guitar Swell Shimmer", shimmer, true, 0.60f, 0.60f, 0.40f, 0.50f },
    };

    void setParameter (Processor& processor, int index, float value)
    {
        processor.getParameters()[index]->setValueNotifyingHost (value);
    }

    bool save (const Processor& processor, const juce::File& file)
    {
        if (processor.savePresetFile (file))
            return true;
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto extension = juce::String (".zspr");

    // Init: the processor as it starts, which is what a new program's stored path names.
    if (! save (Processor(), folder.getChildFile ("Init" + extension)))
        return 1;

    for (const auto& preset : presets)
    {
        Processor processor;
        setParameter (processor, Processor::onBypassIndex, 1.0f);
        setParameter (processor, Processor::reverbTypeIndex, normalisedReverbType (preset.type));
        setParameter (processor, Processor::stereoOnIndex, preset.stereo ? 1.0f : 0.0f);
        setParameter (processor, Processor::reverbIndex, preset.reverb);
        setParameter (processor, Processor::toneIndex, preset.tone);
        setParameter (processor, Processor::wetLevelIndex, preset.wetLevel);
        setParameter (processor, Processor::dryLevelIndex, preset.dryLevel);

        const auto file = folder.getChildFile (reverbTypeNames[preset.type]).getChildFile (preset.name + extension);
        if (! save (processor, file))
            return 1;
    }

    return 0;
}
