#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's look-and-feel: a dark palette over LookAndFeel_V3, flat
    thumb-only scroll bars, LookAndFeel_V4's toggle buttons, a dark go-up
    arrow, translucent framed popup menus and a block level meter. The image
    widgets never consult it; everything else the editor shows does. */
class LookAndFeel_ZendraJ5 final : public juce::LookAndFeel_V3
{
public:
    LookAndFeel_ZendraJ5();

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar,
                        int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTickBox (juce::Graphics& g, juce::Component& component,
                      float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Button* createFileBrowserGoUpButton() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;

    void drawLevelMeter (juce::Graphics& g, int width, int height, float level) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_ZendraJ5)
};
