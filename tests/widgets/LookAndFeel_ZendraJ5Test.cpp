/*
 * Checks the look-and-feel by drawing its pieces onto transparent images and reading pixels back.
 * The palette is checked id by id against expected colours, with a few ids that must still match
 * LookAndFeel_V3. The scrollbar, popup background, go-up button and level meter are checked
 * against exact or near colours at chosen pixels. Toggle buttons and tick boxes must be
 * pixel-identical to LookAndFeel_V4 given the same colours. Components given the look-and-feel are
 * handed back to nullptr before their test ends.
 */
#include "tests/widgets/ImageWidgetTestSupport.h"
#include "widgets/LookAndFeel_ZendraJ5.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ImageWidgetTestSupport;

namespace
{
    // The dark ground used as the expected background, arrow and meter colour below; it is the
    // same value as the palette's background group.
    const juce::Colour nearBlack (0xff121011);
    // The outline colour of the palette; its alpha of 0x73 lets the ground show through, so tests
    // compare against the ground overlaid with it.
    const juce::Colour faintWhite (0x73ffffff);

    /** Colours compared channel by channel, allowing rounding of composited pixels. */
    testing::AssertionResult closeTo (juce::Colour actual, juce::Colour expected, int tolerance = 2)
    {
        // Each channel may differ by at most the tolerance: with 2, a red of 200 accepts 198 to
        // 202 and rejects 203.
        const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
        if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
            && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
    }

    /** Draws with the look-and-feel onto a transparent image. */
    template <typename Draw>
    juce::Image drawn (int width, int height, Draw&& draw)
    {
        // Cleared to transparent, so any pixel the draw leaves alone reads back as juce::Colour(),
        // which the scrollbar test relies on.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    }
} // namespace

TEST (LookAndFeel_ZendraJ5, PaletteIsDarkWithWhiteText)
{
    // The palette grouped by colour; the count checks that none is missing.
    const struct
    {
        // One expected colour, as 0xAARRGGBB, shared by every id in the group.
        juce::uint32 argb;
        std::vector<int> ids;
    } groups[] = {
        { 0xffffffff, { juce::ComboBox::textColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId,
                        juce::PopupMenu::textColourId, juce::PopupMenu::highlightedBackgroundColourId,
                        juce::DirectoryContentsDisplayComponent::highlightColourId,
                        juce::DirectoryContentsDisplayComponent::textColourId, juce::ListBox::textColourId,
                        juce::TextEditor::textColourId, juce::TextEditor::highlightColourId,
                        juce::FileBrowserComponent::currentPathBoxArrowColourId,
                        juce::FileBrowserComponent::currentPathBoxTextColourId,
                        juce::FileBrowserComponent::filenameBoxTextColourId, juce::Label::textColourId,
                        juce::Label::textWhenEditingColourId, juce::CaretComponent::caretColourId,
                        juce::AlertWindow::textColourId, juce::TooltipWindow::textColourId,
                        juce::ToggleButton::tickColourId } },
        { 0x73ffffff, { juce::ComboBox::outlineColourId, juce::ComboBox::focusedOutlineColourId,
                        juce::ListBox::outlineColourId, juce::TextEditor::focusedOutlineColourId,
                        juce::TextEditor::outlineColourId, juce::Label::outlineWhenEditingColourId,
                        juce::AlertWindow::outlineColourId, juce::TooltipWindow::outlineColourId,
                        juce::BubbleComponent::outlineColourId, juce::ToggleButton::textColourId,
                        juce::ToggleButton::tickDisabledColourId } },
        { 0xff121011, { juce::ComboBox::backgroundColourId, juce::ListBox::backgroundColourId,
                        juce::TextEditor::backgroundColourId,
                        juce::FileBrowserComponent::currentPathBoxBackgroundColourId,
                        juce::FileBrowserComponent::filenameBoxBackgroundColourId,
                        juce::Label::backgroundWhenEditingColourId, juce::TextButton::textColourOnId,
                        juce::TextButton::textColourOffId } },
        { 0xff232323, { juce::PopupMenu::highlightedTextColourId,
                        juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
                        juce::TextEditor::highlightedTextColourId, juce::AlertWindow::backgroundColourId,
                        juce::TooltipWindow::backgroundColourId, juce::BubbleComponent::backgroundColourId } },
        { 0xe6232323, { juce::PopupMenu::backgroundColourId } },
        { 0xff353535, { juce::ScrollBar::thumbColourId, juce::ScrollBar::trackColourId } },
        { 0xffaeaeae, { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId } },
    };

    LookAndFeel_ZendraJ5 lnf;
    size_t count = 0;
    for (const auto& group : groups)
    {
        for (int id : group.ids)
            EXPECT_EQ (lnf.findColour (id), juce::Colour (group.argb)) << "colour id 0x" << std::hex << id;
        count += group.ids.size();
    }
    // 19 + 11 + 8 + 6 + 1 + 2 + 2 ids, so an id added to or dropped from the groups without
    // updating this number fails here.
    EXPECT_EQ (count, 49u);

    // Everything else is LookAndFeel_V3's.
    juce::LookAndFeel_V3 v3;
    // A sample of ids outside the palette, which must read the same as from a plain
    // LookAndFeel_V3.
    for (int id : { (int) juce::Slider::thumbColourId, (int) juce::ResizableWindow::backgroundColourId,
                    (int) juce::HyperlinkButton::textColourId, (int) juce::GroupComponent::outlineColourId })
        EXPECT_EQ (lnf.findColour (id), v3.findColour (id)) << "colour id 0x" << std::hex << id;
}

TEST (LookAndFeel_ZendraJ5, ScrollbarDrawsOnlyItsThumb)
{
    const auto thumb = juce::Colour (0xff353535);
    // The thumb is dark, so contrasting moves it toward white; the assertion guards the hover and
    // press cases from comparing two equal colours.
    const auto lit = thumb.contrasting (0.05f);
    ASSERT_GT (lit.getBrightness(), thumb.getBrightness()); // slightly lighter, as intended

    const struct
    {
        bool vertical, mouseOver, mouseDown;
        int thumbStart, thumbSize;
        juce::Colour expected;
    } cases[] = {
        { true, false, false, 20, 30, thumb },
        { true, true, false, 20, 30, lit },
        { true, false, true, 20, 30, lit },
        { false, false, false, 20, 30, thumb },
        { false, true, true, 20, 30, lit },
        { true, false, false, 0, 100, thumb }, // the thumb fills the whole track
        { false, true, false, 0, 100, lit },
        { true, false, false, 20, 0, {} }, // no thumb: nothing at all
        { false, false, false, 20, -5, {} },
    };

    LookAndFeel_ZendraJ5 lnf;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "vertical " << c.vertical << ", over " << c.mouseOver << ", down "
                                         << c.mouseDown << ", thumb " << c.thumbStart << " + " << c.thumbSize);
        juce::ScrollBar bar (c.vertical);
        bar.setLookAndFeel (&lnf);
        // The track is 100 pixels long and 12 across, in whichever direction the case asks.
        const int w = c.vertical ? 12 : 100, h = c.vertical ? 100 : 12;
        const auto image = drawn (w, h, [&] (juce::Graphics& g)
                                  { lnf.drawScrollbar (g, bar, 0, 0, w, h, c.vertical, c.thumbStart, c.thumbSize, c.mouseOver, c.mouseDown); });
        // Reset before the bar is destroyed at the end of this loop pass.
        bar.setLookAndFeel (nullptr);

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const int along = c.vertical ? y : x;
                // The thumb covers [thumbStart, thumbStart + thumbSize): start 20, size 30 covers
                // pixels 20 to 49; a size of 0 or -5 gives an empty range, so every pixel must
                // stay transparent.
                const bool inThumb = along >= c.thumbStart && along < c.thumbStart + c.thumbSize;
                // Exact equality means the thumb is one opaque rectangle with no blended edges and
                // nothing drawn for the track; ASSERT stops at the first wrong pixel instead of
                // reporting thousands.
                ASSERT_EQ (image.getPixelAt (x, y), inThumb ? c.expected : juce::Colour()) << x << "," << y;
            }
        }
    }
}

TEST (LookAndFeel_ZendraJ5, ScrollbarThumbColourIsInheritedFromItsParents)
{
    // As in the file browser: the look-and-feel and the colour set on a parent.
    LookAndFeel_ZendraJ5 lnf;
    juce::Component browser;
    juce::ScrollBar bar (true);
    browser.addAndMakeVisible (bar);
    browser.setLookAndFeel (&lnf);
    // The colour is set on the parent only, so orange under the thumb shows that the drawing looks
    // the colour up through the bar's parents rather than taking the palette's 0xff353535.
    browser.setColour (juce::ScrollBar::thumbColourId, juce::Colours::orange);

    // A thumb from 0 spanning all 50 pixels, so the sampled centre (5, 25) lies inside it.
    const auto image = drawn (10, 50, [&] (juce::Graphics& g) { lnf.drawScrollbar (g, bar, 0, 0, 10, 50, true, 0, 50, false, false); });
    EXPECT_EQ (image.getPixelAt (5, 25), juce::Colours::orange);
    browser.setLookAndFeel (nullptr);
}

TEST (LookAndFeel_ZendraJ5, PopupMenuIsTranslucentWithAFaintFrame)
{
    LookAndFeel_ZendraJ5 lnf;
    const int w = 60, h = 40;
    const auto image = drawn (w, h, [&] (juce::Graphics& g) { lnf.drawPopupMenuBackground (g, w, h); });

    const juce::Colour body (0xe6232323);
    const auto frame = body.overlaidWith (faintWhite);
    // Drawn onto transparent pixels, the body keeps its own alpha exactly rather than becoming
    // opaque.
    EXPECT_EQ (image.getPixelAt (30, 20).getAlpha(), 0xe6);
    EXPECT_TRUE (closeTo (image.getPixelAt (30, 20), body));

    // Both sides, top, bottom and a corner all carry the frame colour.
    for (auto p : { juce::Point<int> (0, 20), juce::Point<int> (w - 1, 20), juce::Point<int> (30, 0), juce::Point<int> (30, h - 1), juce::Point<int> (0, 0) })
        EXPECT_TRUE (closeTo (image.getPixelAt (p.x, p.y), frame)) << p.toString();

    // One pixel wide.
    for (auto p : { juce::Point<int> (1, 20), juce::Point<int> (w - 2, 20), juce::Point<int> (30, 1), juce::Point<int> (30, h - 2) })
        EXPECT_TRUE (closeTo (image.getPixelAt (p.x, p.y), body)) << p.toString();
}

TEST (LookAndFeel_ZendraJ5, GoUpButtonIsADarkArrowOnALightButton)
{
    LookAndFeel_ZendraJ5 lnf;
    // The caller owns the returned button; the unique_ptr deletes it at the end of the test.
    std::unique_ptr<juce::Button> button (lnf.createFileBrowserGoUpButton());
    auto* drawable = dynamic_cast<juce::DrawableButton*> (button.get());
    ASSERT_NE (drawable, nullptr);
    EXPECT_EQ (drawable->getName(), "up");
    EXPECT_EQ (drawable->getStyle(), juce::DrawableButton::ImageOnButtonBackground);

    auto* arrow = dynamic_cast<juce::DrawablePath*> (drawable->getNormalImage());
    ASSERT_NE (arrow, nullptr);
    EXPECT_EQ (arrow->getFill().colour, nearBlack);
    // The arrow path fills a 100 by 100 square, which the button scales to its own size.
    EXPECT_EQ (arrow->getPath().getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));
    EXPECT_TRUE (arrow->getPath().contains (50.0f, 10.0f)); // the head at the top
    EXPECT_TRUE (arrow->getPath().contains (50.0f, 90.0f)); // the shaft below it
    // Low on the left is outside the shaft, so the shaft is narrower than the head.
    EXPECT_FALSE (arrow->getPath().contains (10.0f, 90.0f));

    // Drawn: dark arrow in the middle, light grey button around it.
    button->setLookAndFeel (&lnf);
    button->setBounds (0, 0, 40, 40);
    const auto image = render (*button);
    button->setLookAndFeel (nullptr);
    // The centre falls on the arrow.
    EXPECT_LT (image.getPixelAt (20, 20).getBrightness(), 0.2f);
    // Near the bottom-left corner, beside the shaft, only the light button background shows.
    EXPECT_GT (image.getPixelAt (4, 36).getBrightness(), 0.5f);
}

TEST (LookAndFeel_ZendraJ5, LevelMeterLightsSevenBlocksTheLastRed)
{
    const struct
    {
        float level;
        int lit;
    } cases[] = { { 1.0f, 7 }, { 0.93f, 7 }, { 0.5f, 4 }, { 0.2f, 1 }, { 0.0f, 0 } };

    LookAndFeel_ZendraJ5 lnf;
    // Seven 20-pixel blocks with 2 pixels on each side: 144 wide, and block i has its centre at x
    // = 2 + i * 20 + 10, so block 6 is sampled at 132.
    const int blockWidth = 20, w = 7 * blockWidth + 4, h = 16;
    // An unlit block is half-transparent white over the dark ground.
    const auto unlit = nearBlack.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x80));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        const auto image = drawn (w, h, [&] (juce::Graphics& g) { lnf.drawLevelMeter (g, w, h, c.level); });

        for (int i = 0; i < 7; ++i)
        {
            // Lit blocks are white except the seventh, which is pure red.
            const auto expected = i >= c.lit ? unlit : (i == 6 ? juce::Colour (0xffff0000) : juce::Colours::white);
            EXPECT_TRUE (closeTo (image.getPixelAt (2 + i * blockWidth + blockWidth / 2, h / 2), expected)) << "block " << i;
        }

        // Dark ground inside a faint frame.
        EXPECT_TRUE (closeTo (image.getPixelAt (0, h / 2), nearBlack.overlaidWith (faintWhite)));
        // Row 1 at mid-width lies inside the frame but above the blocks, where only the ground
        // shows.
        EXPECT_TRUE (closeTo (image.getPixelAt (w / 2, 1), nearBlack));
    }
}

TEST (LookAndFeel_ZendraJ5, ToggleButtonsDrawAsLookAndFeelV4Does)
{
    LookAndFeel_ZendraJ5 lnf;
    juce::LookAndFeel_V4 v4;
    // V4 gets this look-and-feel's toggle colours, so any difference left is in the drawing code
    // alone.
    for (int id : { juce::ToggleButton::textColourId, juce::ToggleButton::tickColourId, juce::ToggleButton::tickDisabledColourId })
        v4.setColour (id, lnf.findColour (id));

    const auto drawWith = [] (juce::LookAndFeel& laf, bool on, bool enabled, int height, juce::Button::ButtonState state)
    {
        juce::Component parent;
        // A caption too long for 150 pixels, so text wrapping is compared as well.
        juce::ToggleButton button ("Save as default, and a longer caption that wraps");
        parent.addAndMakeVisible (button);
        button.setLookAndFeel (&laf);
        button.setBounds (0, 0, 150, height);
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (state);
        // Disabling the parent disables the button through it.
        parent.setEnabled (enabled);
        auto image = render (button);
        button.setLookAndFeel (nullptr);
        return image;
    };

    // 2 x 2 x 3 x 3 = 36 combinations of toggle state, enablement, height and button state.
    for (bool on : { false, true })
        for (bool enabled : { true, false })
            for (int height : { 12, 24, 40 })
                for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
                {
                    SCOPED_TRACE (testing::Message() << "on " << on << ", enabled " << enabled << ", height " << height << ", state " << (int) state);
                    const auto ours = drawWith (lnf, on, enabled, height, state);
                    // Guards against two blank images passing as identical.
                    EXPECT_FALSE (isBlank (ours));
                    EXPECT_TRUE (samePixels (ours, drawWith (v4, on, enabled, height, state)));
                }
}

TEST (LookAndFeel_ZendraJ5, TickBoxDrawsAsLookAndFeelV4Does)
{
    LookAndFeel_ZendraJ5 lnf;
    juce::LookAndFeel_V4 v4;
    juce::Component owner;
    owner.setLookAndFeel (&lnf); // both draw with the owner's colours

    for (bool ticked : { false, true })
        for (auto box : { juce::Rectangle<float> (2.0f, 3.0f, 16.5f, 16.5f), juce::Rectangle<float> (0.0f, 0.0f, 30.0f, 20.0f) })
        {
            SCOPED_TRACE (testing::Message() << "ticked " << ticked << ", box " << box.toString());
            const auto draw = [&] (juce::LookAndFeel& laf)
            {
                return drawn (32, 24, [&] (juce::Graphics& g)
                              { dynamic_cast<juce::Button::LookAndFeelMethods&> (laf).drawTickBox (g, owner, box.getX(), box.getY(), box.getWidth(), box.getHeight(), ticked, true, false, false); });
            };
            const auto ours = draw (lnf);
            EXPECT_FALSE (isBlank (ours));
            EXPECT_TRUE (samePixels (ours, draw (v4)));
        }

    // Reset before the look-and-feel, declared earlier, is destroyed after the owner.
    owner.setLookAndFeel (nullptr);
}

} // namespace SOLMIRA_TEST_UNIT
