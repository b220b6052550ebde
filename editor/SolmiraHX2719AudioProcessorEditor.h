#pragma once

#include "editor/EditGesture.h"
#include "editor/ExternalOpener.h"
#include "editor/PresetLocations.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include "widgets/LookAndFeel_ZendraJ5.h"
#include "widgets/ZendraAlertComponent.h"
#include "widgets/ZendraButtons.h"
#include "widgets/ZendraKnob.h"
#include "widgets/ZendraPresetBrowser.h"
#include "widgets/ZendraPresetMenu.h"
#include "widgets/ZendraSplashScreen.h"
#include <array>
#include <functional>
#include <memory>

/** The plug-in's window: a fixed 325 x 454 panel of image widgets over one
    background picture.

    It polls, it does not listen: widgets write the parameters from their own
    callbacks, and a 50 ms timer reads the processor's change flags and sets
    the widgets without notification. No parameter attachment and no processor
    or parameter listener is registered, so nothing here runs on the thread
    that automates a parameter. Every edit the user makes here reaches the
    host inside an edit gesture on its parameter (EditGesture). */
class SolmiraHX2719AudioProcessorEditor final : public juce::AudioProcessorEditor,
                                                public juce::Timer
{
public:
    /** The editor the host opens: files live at the platform's locations. */
    explicit SolmiraHX2719AudioProcessorEditor (SolmiraHX2719AudioProcessor& processor);

    /** The same editor with its files elsewhere (tests use temporary folders). */
    SolmiraHX2719AudioProcessorEditor (SolmiraHX2719AudioProcessor& processor, const PresetLocations& locations);

    ~SolmiraHX2719AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One refresh tick; the timer calls it every 50 ms. */
    void timerCallback() override;

    // Actions behind the widgets and the options menu.
    void showOptionsMenu();
    void handleOptionMenuAction (int itemId);
    void loadPreviousPreset();
    void loadNextPreset();
    void loadSelectedPreset();
    void toggleABChannel();
    void copyABChannel();
    void bypassButtonChanged();
    void stereoOnButtonChanged();
    void showAboutScreen();

    /** Options menu item ids. */
    enum OptionMenuItem
    {
        savePresetItem = 1,
        savePresetAsItem,
        goToPresetFolderItem,
        userManualItem,
        websiteItem
    };

    /** Opens a file with the system shell or an address in the browser. Tests
        replace it so that nothing is launched. By default openWithDesktop. */
    std::function<void (const juce::String& fileOrAddress)> openExternally;

    /** Hands the file, folder or address to the desktop's opener without
        waiting for it; when nothing can open it, now or when the opener
        ends with an error (seen by the refresh tick), the alert says so. */
    void openWithDesktop (const juce::String& fileOrAddress);

    static const char* const websiteAddress;
    static const char* const downloadAddress;

    /** The version 1.0.0 factory presets are in the user's preset folder. */
    bool isV100Copied() const noexcept { return v100Copied; }

private:
    void buildRotaryKnob (std::unique_ptr<ZendraKnob>& knob, const juce::String& name,
                          const juce::Image& strip, juce::AudioParameterFloat* parameter, EditGesture& edit);
    void buildOverlays();
    void savePreset();
    /** When no home can hold the user's folders, the alert says why; true then. */
    bool reportUnavailableUserFolder();
    void loadAdjacentPreset (bool next);
    int presetItemAfter (const juce::String& storedPath, bool next) const;
    bool loadPresetPath (const juce::String& path);
    void resyncPresetMenu();
    void refreshWidgetsFromParameters();
    void refreshABSwitch();
    void reportOpenFailure (const juce::String& target, const juce::String& reason);
    juce::Image copyImageFor (bool setBActive) const;

    /** The type selector's step: its positions are the reverb types. */
    static constexpr double typeStep = 1.0 / (ParameterTable::numReverbTypes - 1);

    // This editor's own look-and-feel, set on it and on its popup menus (other
    // editors of the plug-in keep theirs); declared first so that it outlives
    // every widget that draws with it.
    LookAndFeel_ZendraJ5 lookAndFeel;
    SolmiraHX2719AudioProcessor& processor;
    const PresetLocations locations;
    bool v100Copied = false;
    juce::Image backgroundImage;
    bool resyncActive = false;
    int resyncCount = 0;
    ExternalOpener opener;

    /** The file the last arrow press could not load, and the menu's file it
        stepped from: while the menu still shows that one, the arrows step on
        from the file that failed. */
    struct FailedStep
    {
        juce::String file, from;
    } failedStep;

    // The user's edits of each parameter a widget writes; declared before the
    // widgets, whose callbacks use them, so they outlive them.
    EditGesture bypassEdit { *processor.onBypassParameter };
    EditGesture typeEdit { *processor.reverbTypeParameter };
    EditGesture stereoOnEdit { *processor.stereoOnParameter };
    EditGesture reverbEdit { *processor.reverbParameter };
    EditGesture toneEdit { *processor.toneParameter };
    EditGesture wetLevelEdit { *processor.wetLevelParameter };
    EditGesture dryLevelEdit { *processor.dryLevelParameter };

    std::unique_ptr<Zendra2StateKickButton> fileButton_;
    std::unique_ptr<Zendra2StateKickButton> presetDecButton_;
    std::unique_ptr<Zendra2StateKickButton> presetIncButton_;
    std::unique_ptr<ZendraPresetMenu> presetMenu_;
    std::unique_ptr<Zendra2StateButton> abButton_;
    std::unique_ptr<Zendra2StateKickButton> abCopyButton_;
    std::unique_ptr<Zendra4StateButton3PDT> bypassButton_;
    std::unique_ptr<ZendraKnob> typeKnob_;
    std::unique_ptr<Zendra2StateButton> stereoOnButton_;
    std::unique_ptr<ZendraKnob> reverbKnob_;
    std::unique_ptr<ZendraKnob> toneKnob_;
    std::unique_ptr<ZendraKnob> wetLevelKnob_;
    std::unique_ptr<ZendraKnob> dryLevelKnob_;
    /** A hot spot over each printed type name, in type order; their component
        names are type1ShortcutButton_, type2ShortcutButton_, type3ShortcutButton_,
        type4ShortcutButton_ and type5ShortcutButton_. */
    std::array<std::unique_ptr<Zendra2StateKickButton>, ParameterTable::numReverbTypes> typeShortcutButtons_;
    std::unique_ptr<ZendraPresetBrowser> savePresetBrowser_;
    std::unique_ptr<ZendraOverwriteComponent> overwritePresetComponent_;
    std::unique_ptr<ZendraAlertComponent> alert_;
    std::unique_ptr<Zendra2StateKickButton> aboutShowButton_;
    std::unique_ptr<ZendraSplashScreen> aboutContainer_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolmiraHX2719AudioProcessorEditor)
};
