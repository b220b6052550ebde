#pragma once

#include "widgets/ZendraOptionMenuTree.h"

class PresetAccess;

/** The folder-tree menu over the preset folder: loads a preset file into the
    processor, saves the live set as a preset file, and keeps a modified mark
    ("*" after the name) while the live values differ from the current file.
    The processor reads and writes the files (its hardened reader, its
    replace-on-success writer); this menu only resolves paths and keeps the
    mark. Every operation that needs the processor takes it, as the
    PresetAccess the editor hands on, as an argument and does nothing without
    one. */
class ZendraPresetMenu final : public ZendraOptionMenuTree
{
public:
    explicit ZendraPresetMenu (const juce::String& name);

    void setCurrentFile (const juce::String& path) override;
    void selectItem (int id) override;

    virtual void markModified();

    /** Sets the mark when the live values differ from the current file and
        takes it away when they match it (a file the tree does not hold keeps
        its mark). Reads the file; the tree is not read. */
    virtual void checkPresetModified (PresetAccess* processor);

    /** A PatchLoadResult code: notLoaded without a processor or a plain file at path. */
    virtual int loadPreset (PresetAccess* processor, const juce::String& path);

    /** The same; when nothing was loaded, refusal says why (PresetAccess::loadPreset). */
    int loadPreset (PresetAccess* processor, const juce::String& path, juce::String& refusal);

    /** Writes the live set to the file at path (relative to the root folder or
        full) and makes it the current file. False, with the file and the
        current file as they were, when there is no processor or the file could
        not be written; the caller reports it. */
    virtual bool savePreset (PresetAccess* processor, const juce::String& path);

    virtual void setModified (bool isModified) { modified = isModified; }
    bool isModified() const { return modified; }

protected:
    void itemWasChosen() override { modified = false; }

private:
    bool modified = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraPresetMenu)
};
