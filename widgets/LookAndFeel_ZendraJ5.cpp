/*
 * Gives the plug-in's JUCE widgets a dark theme. The constructor writes every palette entry over
 * LookAndFeel_V3's colours, and most overrides read those colours back through findColour, so a
 * colour a component sets on itself still wins. The overrides paint flat thumb-only scroll bars,
 * tick boxes with a thin rounded outline, popup menus with a one-pixel frame and a seven-block
 * level meter; the file browser's go-up button is a filled arrow. The level meter takes its
 * colours straight from the constants, not from the palette.
 */
#include "widgets/LookAndFeel_ZendraJ5.h"

namespace
{
    constexpr juce::uint32 white = 0xffffffff;
    constexpr juce::uint32 faintWhite = 0x73ffffff; // outlines and frames
    constexpr juce::uint32 nearBlack = 0xff121011;  // text boxes and lists
    constexpr juce::uint32 darkGrey = 0xff232323;   // panels, menus, highlighted text
    constexpr juce::uint32 lightGrey = 0xffaeaeae;  // text buttons

    // A colour id paired with the ARGB value it receives; the id is a plain int because JUCE's
    // colour ids come from the enums of many different classes.
    struct ColourSetting
    {
        int id;
        juce::uint32 argb;
    };

    // Set in this order, over LookAndFeel_V3's palette.
    const ColourSetting palette[] = {
        { juce::ComboBox::backgroundColourId, nearBlack },
        { juce::ComboBox::textColourId, white },
        { juce::ComboBox::outlineColourId, faintWhite },
        { juce::ComboBox::buttonColourId, white },
        { juce::ComboBox::arrowColourId, white },
        { juce::ComboBox::focusedOutlineColourId, faintWhite },
        { juce::PopupMenu::backgroundColourId, 0xe6232323 },
        { juce::PopupMenu::textColourId, white },
        { juce::PopupMenu::highlightedBackgroundColourId, white },
        { juce::PopupMenu::highlightedTextColourId, darkGrey },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, white },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, darkGrey },
        { juce::DirectoryContentsDisplayComponent::textColourId, white },
        { juce::ListBox::backgroundColourId, nearBlack },
        { juce::ListBox::textColourId, white },
        { juce::ListBox::outlineColourId, faintWhite },
        { juce::TextEditor::backgroundColourId, nearBlack },
        { juce::TextEditor::textColourId, white },
        { juce::TextEditor::highlightColourId, white },
        { juce::TextEditor::highlightedTextColourId, darkGrey },
        { juce::TextEditor::focusedOutlineColourId, faintWhite },
        { juce::TextEditor::outlineColourId, faintWhite },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, white },
        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, nearBlack },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, white },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, nearBlack },
        { juce::FileBrowserComponent::filenameBoxTextColourId, white },
        { juce::Label::textColourId, white },
        { juce::Label::backgroundWhenEditingColourId, nearBlack },
        { juce::Label::textWhenEditingColourId, white },
        { juce::Label::outlineWhenEditingColourId, faintWhite },
        { juce::CaretComponent::caretColourId, white },
        { juce::ScrollBar::thumbColourId, 0xff353535 },
        { juce::ScrollBar::trackColourId, 0xff353535 },
        { juce::TextButton::buttonColourId, lightGrey },
        { juce::TextButton::buttonOnColourId, lightGrey },
        { juce::TextButton::textColourOnId, nearBlack },
        { juce::TextButton::textColourOffId, nearBlack },
        { juce::AlertWindow::backgroundColourId, darkGrey },
        { juce::AlertWindow::textColourId, white },
        { juce::AlertWindow::outlineColourId, faintWhite },
        { juce::TooltipWindow::backgroundColourId, darkGrey },
        { juce::TooltipWindow::textColourId, white },
        { juce::TooltipWindow::outlineColourId, faintWhite },
        { juce::BubbleComponent::backgroundColourId, darkGrey },
        { juce::BubbleComponent::outlineColourId, faintWhite },
        { juce::ToggleButton::textColourId, faintWhite },
        { juce::ToggleButton::tickColourId, white },
        { juce::ToggleButton::tickDisabledColourId, faintWhite },
    };
} // namespace

// Applies the palette in array order, so an id that appeared twice would end up with its later
// value.
LookAndFeel_ZendraJ5::LookAndFeel_ZendraJ5()
{
    for (const auto& setting : palette)
        setColour (setting.id, juce::Colour (setting.argb));
}

void LookAndFeel_ZendraJ5::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar,
                                          int x, int y, int width, int height,
                                          bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                          bool isMouseOver, bool isMouseDown)
{
    // The thumb alone, the bar's full breadth; no track, border or arrows.
    if (thumbSize <= 0)
        return;

    // The thumb takes the bar's full breadth: for a vertical bar, that means the whole width from
    // thumbStartPosition down for thumbSize pixels.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    // With inheritFromParent true, a thumb colour set on the scroll bar or on one of its parents
    // takes precedence over the palette's 0xff353535.
    const auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId, true);
    // Hovering or pressing nudges the thumb colour by a small contrast step; there is no other
    // pressed state.
    g.setColour (isMouseOver || isMouseDown ? colour.contrasting (0.05f) : colour);
    g.fillRect (thumb);
}

// drawToggleButton and drawTickBox draw as LookAndFeel_V4 does.
void LookAndFeel_ZendraJ5::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The font size is three quarters of the button height, capped at 15; for example, a 16-pixel
    // button gets a 12-point font and a 13.2-pixel tick box.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    // The box sits 4 pixels from the left and is centred vertically; with that 16-pixel button it
    // starts at y = (16 - 13.2) / 2 = 1.4.
    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f,
                 tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);

    // A disabled button draws its text at half the text colour's opacity.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts 10 pixels past the tick box, keeps 2 pixels clear at the right and may wrap
    // to at most 10 lines.
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

// The enabled, highlighted and down flags are ignored, and the outline always takes
// tickDisabledColourId (faintWhite here), whatever the state.
void LookAndFeel_ZendraJ5::drawTickBox (juce::Graphics& g, juce::Component& component,
                                        float x, float y, float w, float h,
                                        bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> tickBounds (x, y, w, h);

    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (tickBounds, 4.0f, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        const auto tick = getTickShape (0.75f);
        // The tick is stretched to the box, inset 4 pixels on each side and 5 pixels top and
        // bottom, without keeping its proportions.
        g.fillPath (tick, tick.getTransformToScaleToFit (tickBounds.reduced (4, 5), false));
    }
}

// The button is returned as a raw new pointer, and nothing here keeps it, so ownership passes to
// the caller.
juce::Button* LookAndFeel_ZendraJ5::createFileBrowserGoUpButton()
{
    auto* goUpButton = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrowPath;
    // An upward arrow in a 100 x 100 space, with a 40-wide shaft and a 100-wide, 50-long head; the
    // button scales it to fit.
    arrowPath.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath arrowImage;
    // The arrow uses the text-button text colour (near-black here), drawn on the light grey button
    // background.
    arrowImage.setFill (findColour (juce::TextButton::textColourOnId));
    arrowImage.setPath (arrowPath);

    goUpButton->setImages (&arrowImage);
    return goUpButton;
}

void LookAndFeel_ZendraJ5::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The fill is the palette's 0xe6232323, which is slightly translucent. The frame uses the menu
    // text colour at alpha 0x73, so white text gives the same faint white as the other outlines.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x73));
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeel_ZendraJ5::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    // The meter is a near-black box with a faint one-pixel frame, holding seven blocks inside a
    // 2-pixel inset.
    constexpr int totalBlocks = 7;

    g.setColour (juce::Colour (nearBlack));
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colour (faintWhite));
    g.drawRect (0, 0, width, height, 1);

    // With the 2-pixel inset on each side, width 60 gives (60 - 4) / 7 = 8 pixels per block.
    const float blockWidth = (float) (width - 4) / (float) totalBlocks;
    // The level is rounded to a count of lit blocks; for example, 0.6 gives 4.2, so 4 blocks
    // light. A level of 0 or below lights none, and 1 or above lights all seven.
    const int litBlocks = juce::roundToInt ((float) totalBlocks * level);

    for (int i = 0; i < totalBlocks; ++i)
    {
        // Unlit blocks are half-transparent white; lit blocks are white, except the last one,
        // which lights red.
        if (i >= litBlocks)
            g.setColour (juce::Colour (white).withAlpha ((juce::uint8) 0x80));
        else
            g.setColour (i < totalBlocks - 1 ? juce::Colour (white) : juce::Colour (0xffff0000));

        // Each block keeps a 3% gap on both sides and 94% of the slot width, spanning the height
        // less 2 pixels top and bottom.
        g.fillRect (juce::Rectangle<float> (2.0f + (float) i * blockWidth + 0.03f * blockWidth, 2.0f,
                                            0.94f * blockWidth, (float) height - 4.0f));
    }
}
