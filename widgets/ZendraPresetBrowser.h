#pragma once

#include "widgets/ZendraAlertComponent.h"
#include "widgets/ZendraFileBrowser.h"
#include <memory>

class PresetAccess;
class ZendraPresetMenu;

/** The "Save" browser: the user picks a name inside the preset folder it was
    given (its root folder), ".zspr" is appended when missing, an existing
    preset is replaced only after the overwrite question, and the preset menu
    saves the live set. OK and New Folder stay disabled outside the preset
    folder; a save that fails is reported and the browser stays open. */
class ZendraPresetBrowser final : public ZendraFileBrowser
{
public:
    ZendraPresetBrowser (const juce::String& name, const juce::String& title, const juce::File& rootFolder,
                         const juce::String& wildcard, PresetAccess* processor, ZendraPresetMenu* presetMenu);
    ~ZendraPresetBrowser() override;

    void okButtonClicked() override;
    void cancelButtonClicked() override;

    void savePresetFromBrowser();

    ZendraOverwriteComponent2& getOverwriteComponent() { return *overwriteComponent; }

private:
    void timerCallback() override;

    /** The path the user has chosen: the current folder's child named by the file-name box. */
    juce::String chosenPath() const;

    /** True when the preset folder's path occurs in path as a whole word, ignoring case. */
    bool isInPresetFolder (const juce::String& path) const;

    ZendraPresetMenu* presetMenu;
    PresetAccess* processor;
    std::unique_ptr<ZendraOverwriteComponent2> overwriteComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraPresetBrowser)
};
