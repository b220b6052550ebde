/*
 * Tests the splash panel's construction, painting and modal behaviour. It starts hidden, sized to
 * the about image, with a version label that has fixed bounds and styling and empty text until
 * setVersionText fills it. Painting it must give the about image pixel for pixel. Showing it makes
 * it the current modal component, and a press with any mouse button, or a click routed through the
 * editor's desktop peer, hides it. Hiding it hands modality back to an earlier modal component,
 * and hiding it while already hidden leaves that component modal.
 */
#include "tests/widgets/ImageWidgetTestSupport.h"
#include "widgets/ZendraImages.h"
#include "widgets/ZendraSplashScreen.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ImageWidgetTestSupport;

namespace
{
    // Finds the label by component name; the dynamic_cast gives null if that child is not a Label.
    juce::Label* versionLabelOf (ZendraSplashScreen& panel)
    {
        for (auto* child : panel.getChildren())
            if (child->getName() == "versionLabel_")
                return dynamic_cast<juce::Label*> (child);
        return nullptr;
    }

    // Handles queued messages for 20 ms so the modal manager's pending updates finish before its
    // count is read.
    void settleModalState()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
} // namespace

TEST (ZendraSplashScreen, IsBuiltHiddenAtTheAboutImageSizeWithAnEmptyVersion)
{
    ZendraSplashScreen panel ("aboutContainer_");
    const auto about = ZendraImages::aboutImage();

    EXPECT_EQ (panel.getName(), "aboutContainer_");
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (panel.isCurrentlyModal());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, about.getWidth(), about.getHeight()));

    auto* label = versionLabelOf (panel);
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->isVisible());
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (150, 112, 100, 16));
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::bottomLeft));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    EXPECT_TRUE (label->getText().isEmpty());

    panel.setVersionText ("1.0.0 (64bit)");
    EXPECT_EQ (label->getText(), "1.0.0 (64bit)");
}

TEST (ZendraSplashScreen, PaintsTheAboutImageOverItsBounds)
{
    ZendraSplashScreen panel ("aboutContainer_");
    const auto about = ZendraImages::aboutImage();
    ASSERT_TRUE (about.isValid());

    // Starts from a transparent ARGB canvas, and the about image is converted to ARGB too, so the
    // comparison does not depend on the image's stored format.
    juce::Image drawn (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (drawn);
    panel.paint (g);
    EXPECT_TRUE (samePixels (drawn, about.convertedToFormat (juce::Image::ARGB)));
}

TEST (ZendraSplashScreen, ShowIsModalAndAnyPressClosesIt)
{
    for (auto button : { juce::ModifierKeys::leftButtonModifier,
                         juce::ModifierKeys::rightButtonModifier,
                         juce::ModifierKeys::middleButtonModifier })
    {
        SCOPED_TRACE (button);
        ZendraSplashScreen panel ("aboutContainer_");
        panel.showDialog();
        EXPECT_TRUE (panel.isVisible());
        EXPECT_TRUE (panel.isCurrentlyModal());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &panel);

        // Each pass presses a different button at (160, 200), so every one of the three buttons is
        // shown to close the panel.
        panel.mouseDown (pressOn (panel, 160.0f, 200.0f, button));
        EXPECT_FALSE (panel.isVisible());
        EXPECT_FALSE (panel.isCurrentlyModal());
        settleModalState();
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}

TEST (ZendraSplashScreen, HideWhileHiddenLeavesOtherModalStateAlone)
{
    juce::Component otherDialog;
    // Gives the panel another modal component to restore when it is hidden.
    otherDialog.enterModalState (false);
    ZendraSplashScreen panel ("aboutContainer_");

    panel.hideDialog();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (otherDialog.isCurrentlyModal());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    // Shown over another modal panel and hidden again, it hands modality back.
    panel.showDialog();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &panel);
    panel.hideDialog();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &otherDialog);

    // Ends the other modal state and lets the messages settle, so no modal component is left for
    // later tests.
    otherDialog.exitModalState (0);
    settleModalState();
}

TEST (ZendraSplashScreen, FirstClickAnywhereOnTheEditorClosesIt)
{
    juce::Component editor;
    editor.setBounds (0, 0, 325, 454);
    ZendraSplashScreen panel ("aboutContainer_");
    editor.addChildComponent (panel);
    panel.setBounds (0, 0, 325, 454);
    // Needs a real peer so that clickThroughPeer can deliver the click, which at (300, 430) lands
    // inside both the editor and the panel covering it.
    editor.addToDesktop (0);
    editor.setVisible (true);

    panel.showDialog();
    ASSERT_TRUE (panel.isShowing());

    clickThroughPeer (editor, { 300.0f, 430.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (panel.isCurrentlyModal());

    editor.removeFromDesktop();
    settleModalState();
}

} // namespace SOLMIRA_TEST_UNIT
