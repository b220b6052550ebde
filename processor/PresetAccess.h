#pragma once

#include <juce_core/juce_core.h>

/** What the editor's widgets need of presets: loading a file into the live
    set, saving it as one, comparing the two, and telling the plug-in which
    preset is now current. The processor implements it; the widgets know
    nothing else of the processor, so they can be driven without one.

    The two path rules are fixed rather than virtual: host states and the
    preset menu carry stored preset paths between machines and releases, so
    every implementation must read them alike.

    Message thread only. */
class PresetAccess
{
public:
    virtual ~PresetAccess() = default;

    /** The file a stored preset path names: relative to presetFolder (with
        "\" or "/" separators) or a full path inside it. juce::File(), which
        names no file, when the path climbs out of the folder or starts from
        another root; the folder itself for an empty path. */
    static juce::File resolve (const juce::File& presetFolder, const juce::String& storedPath);

    /** The user's preset folder under a documents folder. */
    static juce::File userFolderIn (const juce::File& documentsFolder);

    /** Loads the file into the live set as the user's own edit (the widgets
        load only what the user picked); a PatchLoadResult code. When nothing
        was loaded (notLoaded, otherProduct), refusal says why in words
        for the user: the file is missing, not a regular file, too large,
        unreadable, no document, no preset, or another product's. */
    virtual int loadPreset (const juce::File& file, juce::String& refusal) = 0;

    /** The same, when the reason is not wanted. */
    int loadPreset (const juce::File& file)
    {
        juce::String refusal;
        return loadPreset (file, refusal);
    }

    /** Writes the live set to the file; false, with an existing file
        unchanged, when it could not be written. */
    virtual bool savePreset (const juce::File& file) = 0;

    /** True when the file's values differ from the live set; false for a
        file that a load refuses (missing, unreadable, no preset of this
        product). */
    virtual bool differsFromPreset (const juce::File& file) const = 0;

    /** Makes the preset at this stored path the current one. */
    virtual void setCurrentPreset (const juce::String& storedPath) = 0;

    /** Asks the host to show the plug-in's state afresh (a preset was saved). */
    virtual void refreshHostDisplay() = 0;

protected:
    PresetAccess() = default;
    PresetAccess (const PresetAccess&) = default;
    PresetAccess& operator= (const PresetAccess&) = default;
};
