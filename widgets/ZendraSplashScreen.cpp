/*
 * Shows the about image with a version label over it, hidden until showDialog makes it modal and
 * visible. Any mouse-down on it calls hideDialog, and ZendraModalPanel decides which events reach
 * other components.
 */
#include "widgets/ZendraSplashScreen.h"
#include "widgets/ZendraImages.h"
#include "widgets/ZendraModalPanel.h"

ZendraSplashScreen::ZendraSplashScreen (const juce::String& name)
    : juce::Component (name),
      image (ZendraImages::aboutImage()),
      versionLabel (std::make_unique<juce::Label> ("versionLabel_", juce::String()))
{
    // Sized to the image, so paint draws it unscaled.
    setSize (image.getWidth(), image.getHeight());

    // The printed version caption ends just left of this box, on row 112 to 128.
    versionLabel->setBounds (150, 112, 100, 16);
    versionLabel->setJustificationType (juce::Justification::bottomLeft);
    versionLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (*versionLabel);

    setVisible (false);
}

void ZendraSplashScreen::setVersionText (const juce::String& text)
{
    versionLabel->setText (text, juce::dontSendNotification);
}

void ZendraSplashScreen::showDialog()
{
    // Takes keyboard focus, with no callback, and is not deleted when dismissed, so it can be
    // shown again.
    enterModalState (true, nullptr, false);
    setVisible (true);
}

void ZendraSplashScreen::hideDialog()
{
    exitModalState (1);
    setVisible (false);
}

void ZendraSplashScreen::mouseDown (const juce::MouseEvent&)
{
    hideDialog();
}

void ZendraSplashScreen::paint (juce::Graphics& g)
{
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

bool ZendraSplashScreen::canModalEventBeSentToComponent (const juce::Component* target)
{
    return ZendraModalPanel::letsEventThrough (*this, target);
}
