#pragma once

#include "widgets/ZendraFilmstrip.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

/** Buttons that draw nothing but one frame of an image strip: no text, no
    background, no focus outline, no look-and-feel. Without an image they draw
    nothing and still take clicks (the editor's invisible hot spots). */

/** A switch that toggles on each click; two frames (off, on). */
class Zendra2StateButton : public juce::Button
{
public:
    explicit Zendra2StateButton (const juce::String& name);

    void setImage (juce::Image newImage);

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ZendraFilmstrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zendra2StateButton)
};

/** A momentary push button; two frames (up, down). */
class Zendra2StateKickButton : public juce::Button
{
public:
    explicit Zendra2StateKickButton (const juce::String& name);

    void setImage (juce::Image newImage);

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ZendraFilmstrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zendra2StateKickButton)
};

/** A switch with four frames that also shows mouse-over; drawn at 0.4
    opacity while it or an ancestor is disabled. */
class Zendra4StateButton : public juce::Button
{
public:
    explicit Zendra4StateButton (const juce::String& name);

    void setImage (juce::Image newImage);

    /** From the current image, not the stored sizes: 0 without an image. */
    virtual int getFrameHeight() const;
    virtual int getFrameWidth() const;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Sets the disabled look and draws frame k. */
    void drawFrame (juce::Graphics& g, int k);

    ZendraFilmstrip strip;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zendra4StateButton)
};

/** The footswitch: shows the pressed state instead of mouse-over
    (0 off, 1 off and pressed, 2 on, 3 on and pressed). */
class Zendra4StateButton3PDT : public Zendra4StateButton
{
public:
    explicit Zendra4StateButton3PDT (const juce::String& name);

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zendra4StateButton3PDT)
};

//==============================================================================
/** Builds a kick button showing image (none: an invisible hot spot) that runs
    onClick, as a visible child of parent; the caller places it. */
std::unique_ptr<Zendra2StateKickButton> addKickButton (juce::Component& parent, const juce::String& name,
                                                       juce::Image image, std::function<void()> onClick);

/** A dialog button that cannot act yet is dimmed to half opacity and disabled. */
void setDialogButtonActive (juce::Button& button, bool active);
