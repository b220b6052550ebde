/*
 * Tests the four image-strip button classes by rendering each button and comparing its pixels with
 * a frame cut from the strip it was given. AnyButton puts every class behind one interface because
 * setImage is not virtual: make captures a raw pointer to the owned button inside a lambda. The
 * frame table gives the frame each class must draw for every toggling setting, toggle state and
 * mouse state. Other tests cover frame sizes, scaling with leftover rows, dimming under a disabled
 * ancestor, empty images, and clicks on buttons that have no image.
 */
#include "tests/widgets/ImageWidgetTestSupport.h"
#include "widgets/ZendraButtons.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ImageWidgetTestSupport;

namespace
{
    enum class Kind
    {
        twoState,
        kick,
        fourState,
        footswitch
    };

    /** A button of any of the four classes, with its (non-virtual) setImage. */
    struct AnyButton
    {
        // Owns the button. The setImage lambda holds a raw pointer to the same object, so it stays
        // usable only while this unique_ptr keeps the button alive.
        std::unique_ptr<juce::Button> button;
        std::function<void (juce::Image)> setImage;
        // Holds 2 or 4, the frame count of the class's strip, and selects the strip shape and
        // frame height used by the helpers below.
        int numFrames;
    };

    template <typename ButtonType>
    AnyButton make (int numFrames)
    {
        auto b = std::make_unique<ButtonType> ("button_");
        auto* raw = b.get();
        return { std::move (b), [raw] (juce::Image i) { raw->setImage (std::move (i)); }, numFrames };
    }

    AnyButton make (Kind kind)
    {
        switch (kind)
        {
            case Kind::twoState: return make<Zendra2StateButton> (2);
            case Kind::kick: return make<Zendra2StateKickButton> (2);
            case Kind::fourState: return make<Zendra4StateButton> (4);
            // Footswitch breaks out of the switch so that every path reaches a return, building
            // the 3PDT class below.
            case Kind::footswitch: break;
        }
        return make<Zendra4StateButton3PDT> (4);
    }

    // The editor's real strip shapes: the stereo button's two 53 x 20 frames
    // in 41 rows (one row left over) and the footswitch's four 55 x 96 frames.
    juce::Image stripFor (const AnyButton& b)
    {
        return b.numFrames == 2 ? makeStrip (53, 20, 2, 1) : makeStrip (55, 96, 4);
    }

    // This must match the frame heights in stripFor, so the button's bounds hold exactly one
    // frame.
    int frameHeightFor (const AnyButton& b) { return b.numFrames == 2 ? 20 : 96; }

    using State = juce::Button::ButtonState;
    constexpr auto normal = juce::Button::buttonNormal;
    constexpr auto over = juce::Button::buttonOver;
    constexpr auto down = juce::Button::buttonDown; // the framework draws down as over too

    // One table row: the class, its toggling setting, its toggle state, its mouse state, and the
    // index of the strip frame that must be drawn.
    struct FrameCase
    {
        Kind kind;
        bool clickingTogglesState;
        bool on;
        State state;
        int expectedFrame;
    };

    // clang-format off
    const FrameCase frameCases[] = {
        // A switch shows its toggle state only.
        { Kind::twoState, true, false, normal, 0 }, { Kind::twoState, true, false, over, 0 },
        { Kind::twoState, true, false, down, 0 },   { Kind::twoState, true, true, normal, 1 },
        { Kind::twoState, true, true, over, 1 },    { Kind::twoState, true, true, down, 1 },
        // Not toggling, it shows the press.
        { Kind::twoState, false, false, normal, 0 }, { Kind::twoState, false, false, over, 0 },
        { Kind::twoState, false, false, down, 1 },   { Kind::twoState, false, true, normal, 0 },
        // The kick button shows the press whatever its toggle settings.
        { Kind::kick, false, false, normal, 0 }, { Kind::kick, false, false, over, 0 },
        { Kind::kick, false, false, down, 1 },   { Kind::kick, true, true, normal, 0 },
        { Kind::kick, true, true, down, 1 },
        // Four states: off, off and over, on and over, on.
        { Kind::fourState, true, false, normal, 0 }, { Kind::fourState, true, false, over, 1 },
        { Kind::fourState, true, false, down, 1 },   { Kind::fourState, true, true, normal, 3 },
        { Kind::fourState, true, true, over, 2 },    { Kind::fourState, true, true, down, 2 },
        { Kind::fourState, false, false, normal, 0 }, { Kind::fourState, false, false, over, 1 },
        { Kind::fourState, false, false, down, 2 },   { Kind::fourState, false, true, normal, 0 },
        // The footswitch shows the press, never mouse-over.
        { Kind::footswitch, true, false, normal, 0 }, { Kind::footswitch, true, false, over, 0 },
        { Kind::footswitch, true, false, down, 1 },   { Kind::footswitch, true, true, normal, 2 },
        { Kind::footswitch, true, true, over, 2 },    { Kind::footswitch, true, true, down, 3 },
        { Kind::footswitch, false, false, down, 0 },  { Kind::footswitch, false, true, down, 0 },
        { Kind::footswitch, false, true, over, 0 },
    };
    // clang-format on
} // namespace

TEST (ZendraButtons, EachStateDrawsItsFrameOfTheStrip)
{
    for (const auto& c : frameCases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << (int) c.kind << ", toggles " << c.clickingTogglesState
                                         << ", on " << c.on << ", state " << (int) c.state);
        // A fresh button per case keeps state from carrying over between rows.
        auto b = make (c.kind);
        const auto strip = stripFor (b);
        const int frameHeight = frameHeightFor (b);
        b.setImage (strip);
        // The bounds are the strip width by one frame height, so the render is unscaled and can be
        // compared pixel for pixel with the cut frame.
        b.button->setBounds (0, 0, strip.getWidth(), frameHeight);
        b.button->setClickingTogglesState (c.clickingTogglesState);
        // dontSendNotification keeps listeners quiet while the state is being set up.
        b.button->setToggleState (c.on, juce::dontSendNotification);
        // setState forces the mouse state directly instead of simulating mouse movement.
        b.button->setState (c.state);

        EXPECT_TRUE (samePixels (render (*b.button), cutFrame (strip, c.expectedFrame, frameHeight)));
    }
}

TEST (ZendraButtons, ConstructedTogglingStateMatchesTheClass)
{
    // Of the four classes, the kick button is the only one built with click-toggling off.
    EXPECT_TRUE (make (Kind::twoState).button->getClickingTogglesState());
    EXPECT_FALSE (make (Kind::kick).button->getClickingTogglesState());
    EXPECT_TRUE (make (Kind::fourState).button->getClickingTogglesState());
    EXPECT_TRUE (make (Kind::footswitch).button->getClickingTogglesState());
}

TEST (ZendraButtons, FourFrameStripGivesItsFrameSizes)
{
    Zendra4StateButton3PDT footswitch ("footswitch_");
    // Before any image is set, both sizes read 0.
    EXPECT_EQ (footswitch.getFrameWidth(), 0);
    EXPECT_EQ (footswitch.getFrameHeight(), 0);

    // Once the strip is set, the sizes reported are those of a single frame, not of the whole
    // strip.
    footswitch.setImage (makeStrip (55, 96, 4));
    EXPECT_EQ (footswitch.getFrameWidth(), 55);
    EXPECT_EQ (footswitch.getFrameHeight(), 96);

    // Computed from the image: an empty image reads as no frames.
    footswitch.setImage (juce::Image());
    EXPECT_EQ (footswitch.getFrameWidth(), 0);
    EXPECT_EQ (footswitch.getFrameHeight(), 0);
}

TEST (ZendraButtons, FrameIsScaledToTheButtonAndLeftoverRowsNeverShow)
{
    // Each in a state that shows its last frame, the one next to the leftover rows.
    const FrameCase lastFrames[] = { { Kind::twoState, true, true, normal, 1 },
                                     { Kind::kick, false, false, down, 1 },
                                     { Kind::fourState, true, true, normal, 3 },
                                     { Kind::footswitch, true, true, down, 3 } };

    // Frames of 30 x 29 are drawn into a button slightly smaller than a frame and into one about
    // twice its size. showsWholeFrame checks that the expected frame appears whole, with none of
    // the rows beyond it.
    for (const auto& c : lastFrames)
    {
        // 30 x 29 frames (the preset-next button's) in a 29 x 29 button and in
        // one twice the frame's size.
        for (auto size : { juce::Point<int> (29, 29), juce::Point<int> (60, 58) })
        {
            SCOPED_TRACE (testing::Message() << "kind " << (int) c.kind << ", size " << size.toString());
            auto b = make (c.kind);
            // The fourth argument gives numFrames - 1 leftover rows: 1 for the two-frame strips
            // and 3 for the four-frame ones.
            b.setImage (makeStrip (30, 29, b.numFrames, b.numFrames - 1));
            b.button->setBounds (0, 0, size.x, size.y);
            b.button->setClickingTogglesState (c.clickingTogglesState);
            b.button->setToggleState (c.on, juce::dontSendNotification);
            b.button->setState (c.state);

            EXPECT_TRUE (showsWholeFrame (render (*b.button), c.expectedFrame));
        }
    }
}

TEST (ZendraButtons, OnlyTheFourStateButtonsDimWhenAnAncestorIsDisabled)
{
    // Two-state and kick buttons stay fully opaque when disabled. The four-state classes drop to
    // about 102 of 255, that is 40 %.
    const struct
    {
        Kind kind;
        int disabledAlpha;
    } cases[] = { { Kind::twoState, 255 }, { Kind::kick, 255 }, { Kind::fourState, 102 }, { Kind::footswitch, 102 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);
        // The button sits two levels below grandParent, so disabling grandParent shows that
        // dimming follows an ancestor's enablement, not only the button's own flag.
        juce::Component grandParent, parent;
        grandParent.addAndMakeVisible (parent);
        auto b = make (c.kind);
        parent.addAndMakeVisible (*b.button);
        b.setImage (makeStrip (20, 10, b.numFrames));
        b.button->setBounds (0, 0, 20, 10);

        // The sample is the centre pixel of the 20 x 10 render.
        const auto alphaNow = [&b] { return (int) render (*b.button).getPixelAt (10, 5).getAlpha(); };
        EXPECT_EQ (alphaNow(), 255);

        grandParent.setEnabled (false);
        // A tolerance of 1 leaves room for rounding in the blended alpha.
        EXPECT_NEAR (alphaNow(), c.disabledAlpha, 1);

        grandParent.setEnabled (true);
        EXPECT_EQ (alphaNow(), 255);

        // Disabling the button itself dims it by the same amount.
        b.button->setEnabled (false);
        EXPECT_NEAR (alphaNow(), c.disabledAlpha, 1);
    }
}

TEST (ZendraButtons, EmptyImageDrawsNothing)
{
    for (auto kind : { Kind::twoState, Kind::kick, Kind::fourState, Kind::footswitch })
    {
        SCOPED_TRACE ((int) kind);
        auto b = make (kind);
        b.button->setBounds (0, 0, 40, 40);
        // The button is toggled on and pressed, so a blank render can only come from the image and
        // not from the state.
        b.button->setToggleState (true, juce::dontSendNotification);
        b.button->setState (juce::Button::buttonDown);
        EXPECT_TRUE (isBlank (render (*b.button))); // never given an image

        // With a strip, the same state draws something. Resetting to an empty image blanks the
        // button again.
        b.setImage (makeStrip (40, 40, b.numFrames));
        EXPECT_FALSE (isBlank (render (*b.button)));

        b.setImage (juce::Image());
        EXPECT_TRUE (isBlank (render (*b.button)));
    }
}

TEST (ZendraButtons, ImagelessButtonsStillTakeClicks)
{
    // The editor's invisible hot spots: clicks arrive through a real window.
    juce::Component window;
    // The clicks arrive through the desktop peer, so the buttons' own hit testing is used even
    // though neither has an image.
    window.setBounds (0, 0, 120, 60);
    Zendra2StateKickButton hotSpot ("hotSpot_");
    Zendra2StateButton toggle ("toggle_");
    window.addAndMakeVisible (hotSpot);
    window.addAndMakeVisible (toggle);
    hotSpot.setBounds (10, 10, 40, 40);
    toggle.setBounds (70, 10, 40, 40);
    // Style flags of 0 give a bare peer with no title bar or other decoration.
    window.addToDesktop (0);
    window.setVisible (true);

    int hotSpotClicks = 0;
    hotSpot.onClick = [&hotSpotClicks] { ++hotSpotClicks; };

    // The point 30, 30 lies inside the hot spot's square from 10 to 50. The point 90, 30 lies
    // inside the toggle's square from 70 to 110.
    clickThroughPeer (window, { 30.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (hotSpotClicks, 1);

    clickThroughPeer (window, { 90.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier);
    // The two-state button toggles on click, while the hot spot's count stays at 1, so the second
    // click reached only the toggle.
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (hotSpotClicks, 1);

    // The peer is removed before the components go out of scope.
    window.removeFromDesktop();
}

} // namespace SOLMIRA_TEST_UNIT
