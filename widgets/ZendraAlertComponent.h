#pragma once

#include "widgets/ZendraButtons.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class PresetAccess;
class ZendraPresetMenu;

/** A modal overlay panel with a message, an icon and one button (OK) or two
    (OK and CANCEL). Hidden until showDialog; it covers its owner, which is
    the 325 x 454 editor or a panel of the same size. */
class ZendraAlertComponent : public juce::Component
{
public:
    explicit ZendraAlertComponent (const juce::String& name);
    ~ZendraAlertComponent() override;

    void paint (juce::Graphics& g) override;

    /** Blocks only its own editor: other editors of the plug-in stay usable. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    virtual void setMessage (const juce::String& message);

    /** Shows the panel with 1 or 2 buttons and icon image `icon`; any other
        button count does nothing at all. */
    virtual void showDialog (int numButtons, int icon);
    virtual void hideDialog();
    virtual void okButtonClicked();
    virtual void cancelButtonClicked();
    virtual void setParentIsModal (bool isModal);

    juce::String getMessage() const { return messageLabel->getText(); }
    int getIconIndex() const { return iconIndex; }

private:
    juce::Image background;
    juce::Image iconImage;
    bool parentIsModal = false;
    int iconIndex = 1;
    int okImageIndex = 1;
    int cancelImageIndex = 3;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<Zendra2StateKickButton> okButton;
    std::unique_ptr<Zendra2StateKickButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraAlertComponent)
};

//==============================================================================
/** Asks before saving the live set over an existing preset file; OK saves
    through the preset menu and stores the new preset path in the processor.
    A save that fails is reported in this same panel ("Couldn't save the
    preset", one button, the error icon) and nothing is made current. */
class ZendraOverwriteComponent : public ZendraAlertComponent
{
public:
    ZendraOverwriteComponent (const juce::String& name, PresetAccess* processor, ZendraPresetMenu* presetMenu);
    ~ZendraOverwriteComponent() override;

    void hideDialog() override;
    void okButtonClicked() override;
    void cancelButtonClicked() override;

    /** Asks before saving over an existing preset file, named by its path
        inside presetFolder in the stored form (with "\" separators). */
    void askToOverwrite (const juce::File& file, const juce::File& presetFolder);

    /** Shows that the file at path could not be written; OK then only closes. */
    void showSaveFailure (const juce::String& path);
    bool isReportingFailure() const { return reportingFailure; }

    /** The file to write (full, or relative to the preset menu's folder); set by the owner before showing. */
    juce::String targetPresetFile;

protected:
    /** Saves over targetPresetFile; false when that failed (the failure is then showing).
        Without a processor or a menu there is nothing to save, which is no failure. */
    bool saveOverTarget();

private:
    PresetAccess* processor;
    ZendraPresetMenu* presetMenu;
    bool reportingFailure = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraOverwriteComponent)
};

/** The overwrite panel of the save browser: a successful save closes the browser too. */
class ZendraOverwriteComponent2 final : public ZendraOverwriteComponent
{
public:
    using ZendraOverwriteComponent::ZendraOverwriteComponent;

    void okButtonClicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraOverwriteComponent2)
};
