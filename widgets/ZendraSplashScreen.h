#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The about panel: the about image with the version written over it. The
    owner places it over the whole editor; while shown it is modal, and any
    click on it (so anywhere on the editor) closes it. */
class ZendraSplashScreen : public juce::Component
{
public:
    explicit ZendraSplashScreen (const juce::String& name);

    /** Sets the version text without notification. */
    void setVersionText (const juce::String& text);

    virtual void showDialog();
    virtual void hideDialog();

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Blocks only its own editor: other editors of the plug-in stay usable. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

private:
    juce::Image image;
    std::unique_ptr<juce::Label> versionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraSplashScreen)
};
