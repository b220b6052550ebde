/*
 * Buttons drawn from image strips: each holds a strip of 2 or 4 frames stacked vertically and
 * paints one frame chosen from its toggle, hover and press state. Zendra2StateButton flips its
 * toggle state on click, while Zendra2StateKickButton only shows the press. Zendra4StateButton
 * maps toggle and hover to four frames and dims when disabled; Zendra4StateButton3PDT combines
 * press and toggle instead. addKickButton and setDialogButtonActive are helpers for building and
 * enabling dialog buttons.
 */
#include "widgets/ZendraButtons.h"

//==============================================================================
Zendra2StateButton::Zendra2StateButton (const juce::String& name) : juce::Button (name)
{
    setClickingTogglesState (true);
}

void Zendra2StateButton::setImage (juce::Image newImage)
{
    // The strip is split into 2 frames, and the repaint shows the new image at once.
    strip.setImage (std::move (newImage), 2);
    repaint();
}

void Zendra2StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! strip.isValid())
        return;

    // A switch shows its state only; the press shows while it does not toggle.
    const bool lit = getClickingTogglesState() ? getToggleState() : shouldDrawButtonAsDown;
    // Frame 1 is the lit image and frame 0 the unlit one.
    strip.drawFrame (g, lit ? 1 : 0, getWidth(), getHeight());
}

//==============================================================================
Zendra2StateKickButton::Zendra2StateKickButton (const juce::String& name) : juce::Button (name)
{
}

void Zendra2StateKickButton::setImage (juce::Image newImage)
{
    strip.setImage (std::move (newImage), 2);
    repaint();
}

void Zendra2StateKickButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // Frame 1 shows while the button is held down, frame 0 otherwise; with no image, nothing is
    // drawn.
    if (strip.isValid())
        strip.drawFrame (g, shouldDrawButtonAsDown ? 1 : 0, getWidth(), getHeight());
}

//==============================================================================
Zendra4StateButton::Zendra4StateButton (const juce::String& name) : juce::Button (name)
{
    setClickingTogglesState (true);
}

void Zendra4StateButton::setImage (juce::Image newImage)
{
    strip.setImage (std::move (newImage), 4);
    repaint();
}

int Zendra4StateButton::getFrameHeight() const
{
    // Returns a quarter of the strip height, or 0 when there is no image.
    return strip.isValid() ? strip.image.getHeight() / 4 : 0;
}

int Zendra4StateButton::getFrameWidth() const
{
    return strip.isValid() ? strip.image.getWidth() : 0;
}

void Zendra4StateButton::drawFrame (juce::Graphics& g, int k)
{
    // isEnabled is false when any ancestor is disabled too.
    g.setOpacity (isEnabled() ? 1.0f : 0.4f);
    // The opacity set above applies to this draw, so a disabled button shows at 40%.
    strip.drawFrame (g, k, getWidth(), getHeight());
}

void Zendra4StateButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! strip.isValid())
        return;

    int k;
    // A toggling button shows: on and hovered 2, on 3, off and hovered 1, off 0, ignoring the
    // press. A non-toggling button shows: down 2, hovered 1, otherwise 0.
    if (getClickingTogglesState())
        k = getToggleState() ? (shouldDrawButtonAsHighlighted ? 2 : 3) : (shouldDrawButtonAsHighlighted ? 1 : 0);
    else
        k = shouldDrawButtonAsDown ? 2 : (shouldDrawButtonAsHighlighted ? 1 : 0);

    drawFrame (g, k);
}

//==============================================================================
Zendra4StateButton3PDT::Zendra4StateButton3PDT (const juce::String& name) : Zendra4StateButton (name)
{
}

void Zendra4StateButton3PDT::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! strip.isValid())
        return;

    // k = press + 2 × toggle: off 0, off and down 1, on 2, on and down 3; a non-toggling button
    // always shows frame 0.
    const int k = getClickingTogglesState() ? (shouldDrawButtonAsDown ? 1 : 0) + (getToggleState() ? 2 : 0) : 0;
    drawFrame (g, k);
}

//==============================================================================
std::unique_ptr<Zendra2StateKickButton> addKickButton (juce::Component& parent, const juce::String& name,
                                                       juce::Image image, std::function<void()> onClick)
{
    // The parent only lists the child, so the returned pointer owns it and must stay alive as long
    // as the parent shows the button.
    auto button = std::make_unique<Zendra2StateKickButton> (name);
    button->setImage (std::move (image));
    button->onClick = std::move (onClick);
    parent.addAndMakeVisible (*button);
    return button;
}

void setDialogButtonActive (juce::Button& button, bool active)
{
    // An inactive button is dimmed to half alpha as well as disabled, so it neither looks nor acts
    // clickable.
    button.setAlpha (active ? 1.0f : 0.5f);
    button.setEnabled (active);
}
