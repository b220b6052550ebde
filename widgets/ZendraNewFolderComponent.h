#pragma once

#include "widgets/ZendraAlertComponent.h"
#include "widgets/ZendraButtons.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A modal prompt for a folder name that creates the folder in the directory
    a file browser shows, and reports a name in use or a failed creation in
    an alert of its own. OK is dimmed and disabled while the name is empty;
    a timer keeps it up to date while the prompt shows. */
class ZendraNewFolderComponent final : public juce::Component,
                                       private juce::Timer
{
public:
    ZendraNewFolderComponent (const juce::String& name, juce::FileBrowserComponent* browserComponent,
                              const juce::String& prompt);
    ~ZendraNewFolderComponent() override;

    void paint (juce::Graphics& g) override;

    /** Blocks only its own editor: other editors of the plug-in stay usable. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    virtual void setParentIsModal (bool isModal);
    virtual void showDialog();
    virtual void hideDialog();

    /** The OK action (also Return in the text box). */
    void createFolder();

    bool isTimerRunning() const { return juce::Timer::isTimerRunning(); }

private:
    void timerCallback() override;

    juce::Image background;
    bool parentIsModal = false;
    std::unique_ptr<juce::Label> promptLabel;
    std::unique_ptr<juce::TextEditor> textEditor;
    std::unique_ptr<Zendra2StateKickButton> okButton;
    std::unique_ptr<Zendra2StateKickButton> cancelButton;
    std::unique_ptr<ZendraAlertComponent> alert;
    juce::FileBrowserComponent* browserComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraNewFolderComponent)
};
