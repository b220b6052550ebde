#include "editor/EditorSettings.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include "tests/support/HostileDocuments.h"
#include <cstdio>

// Writes the fuzzers' seed corpus with the processor's and the editor's own
// writers, so the seeds always hold valid documents of every form as the code
// writes them: the host state and the program chunk as XML text and as state
// blocks, the preset file as the preset menu saves it, and the editor's
// settings file; and the guarded parser's worst-case documents
// (tests/support/HostileDocuments.h). scripts/fuzz adds the factory presets.

namespace
{
    void write (const juce::File& folder, const char* name, const void* data, size_t size)
    {
        folder.getChildFile (name).replaceWithData (data, size);
    }

    void write (const juce::File& folder, const char* name, const juce::String& text)
    {
        write (folder, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Every program and set different, with preset paths that need escaping.
    void fillPrograms (SolmiraHX2719AudioProcessor& processor)
    {
        juce::Random random (2719);
        for (int i = 0; i < SolmiraHX2719AudioProcessor::numPrograms; ++i)
        {
            auto& program = processor.getProgram (i);
            program.setActiveChannel (i % 2);
            for (int set = 0; set < Program::numSets; ++set)
            {
                processor.setProgramPresetPath (i, set, juce::String (juce::CharPointer_UTF8 ("Hall\\S\xc3\xa4le & <Gro\xc3\x9f> ")) + juce::String (i) + ".zspr");
                for (int index = 0; index < Program::numValues; ++index)
                    program.setValue (set, index, index == 1 ? (float) random.nextInt (5) / 4.0f : random.nextFloat());
            }
        }
        processor.setCurrentProgram (5);
    }

    /** The settings file as the editor writes it, once for each value it holds. */
    bool writeSettingsFiles (const juce::File& folder)
    {
        const auto root = folder.getNonexistentChildFile ("settings-root", "");
        const PresetLocations locations (root, root);
        bool written = true;
        for (const bool copied : { false, true })
            written = written && EditorSettings::writeSettingsFile (locations, copied)
                      && locations.settingsFile().copyFileTo (folder.getChildFile (copied ? "settings-copied.setting" : "settings.setting"));
        return root.deleteRecursively() && written;
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
        return 1;

    SolmiraHX2719AudioProcessor processor;
    fillPrograms (processor);

    // The framework's default text format is the preset file's: the standard
    // declaration, lines wrapped at 60 characters, "\r\n" line breaks.
    write (folder, "host-state.xml", processor.createStateXml (false).toString());
    write (folder, "program-chunk.xml", processor.createCurrentProgramXml().toString());
    write (folder, "preset-file.xml", processor.createStateXml (true).toString());

    auto newer = processor.createStateXml (true);
    newer.getChildElement (1)->setAttribute ("presetVersion", "1.1");
    write (folder, "preset-file-newer.xml", newer.toString());

    juce::MemoryBlock state, chunk;
    processor.getStateInformation (state);
    processor.getCurrentProgramStateInformation (chunk);
    write (folder, "host-state.bin", state.getData(), state.getSize());
    write (folder, "program-chunk.bin", chunk.getData(), chunk.getSize());

    // The parser's worst cases, accepted and refused, near every bound.
    int index = 0;
    for (const auto& c : HostileDocuments::worstCases())
    {
        const auto name = "worst-case-" + std::to_string (index++) + ".xml";
        write (folder, name.c_str(), c.text.data(), c.text.size());
    }
    return writeSettingsFiles (folder) ? 0 : 1;
}
