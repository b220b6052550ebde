/*
 * Each test walks a table or a list of images, loading every image afresh and marking the row with
 * SCOPED_TRACE so that a failure names it. The measurements all come from ImageProbes. frameOf
 * cuts a vertical strip into equal frames, contentBounds and opaqueWithin read alpha, and matching
 * counts the pixels of one colour class and gives their centroid. The switch, knob and selector
 * tests compare those counts and centroids from frame to frame. No state is shared between the
 * tests.
 */
#include "tests/widgets/ImageProbes.h"
#include "widgets/ZendraImages.h"
#include <gtest/gtest.h>
#include <functional>

namespace SOLMIRA_TEST_UNIT {

// The embedded artwork as the widgets receive it: every image decodes at the
// size and frame layout its widget cuts it by, the transparent and opaque
// areas that the dialogs and overlays rely on hold, and the frames come in
// the order the widgets pick them.

namespace
{
using namespace ImageProbes;
using Loader = std::function<juce::Image()>;

// One row per widget image: the size of the whole strip, and how many equal frames are stacked in
// it top to bottom. The frame height is height / frames, so 6464 / 101 gives 64 for the knobs,
// square with their width, and 384 / 4 gives 96 for the footswitch.
struct Layout
{
    const char* name;
    // A Loader, so that images chosen by an index can be wrapped in a lambda that fixes the index.
    Loader load;
    int width, height, frames;
};

const Layout layouts[] {
    { "editor background", ZendraImages::editorBackground, 325, 454, 1 },
    { "options button", ZendraImages::optionsButton, 60, 58, 2 },
    { "previous preset", ZendraImages::presetPrevious, 29, 58, 2 },
    { "next preset", ZendraImages::presetNext, 30, 58, 2 },
    { "A/B switch", ZendraImages::abSwitch, 37, 38, 2 },
    { "copy A to B", ZendraImages::copyAToB, 70, 48, 2 },
    { "copy B to A", ZendraImages::copyBToA, 70, 48, 2 },
    { "footswitch", ZendraImages::footswitch, 55, 384, 4 },
    { "stereo button", ZendraImages::stereoButton, 53, 40, 2 },
    { "reverb knob", ZendraImages::reverbKnob, 64, 6464, 101 },
    { "tone knob", ZendraImages::toneKnob, 64, 6464, 101 },
    { "wet level knob", ZendraImages::wetLevelKnob, 64, 6464, 101 },
    { "dry level knob", ZendraImages::dryLevelKnob, 64, 6464, 101 },
    { "type selector", ZendraImages::typeSelector, 101, 545, 5 },
    { "dialog background", ZendraImages::dialogBackground, 325, 454, 1 },
    { "OK button", [] { return ZendraImages::dialogButton (1); }, 132, 102, 2 },
    { "CANCEL button", [] { return ZendraImages::dialogButton (3); }, 132, 102, 2 },
    { "SAVE button", [] { return ZendraImages::dialogButton (5); }, 132, 102, 2 },
    { "NEW FOLDER button", [] { return ZendraImages::dialogButton (8); }, 132, 102, 2 },
    { "OVERWRITE button", [] { return ZendraImages::dialogButton (10); }, 132, 102, 2 },
    { "warning icon", [] { return ZendraImages::dialogIcon (1); }, 325, 454, 1 },
    { "error icon", [] { return ZendraImages::dialogIcon (4); }, 325, 454, 1 },
    { "about", ZendraImages::aboutImage, 325, 454, 1 },
    { "browser background", ZendraImages::browserBackground, 325, 454, 1 },
    { "SAVE AS caption", [] { return ZendraImages::browserCaption (1); }, 325, 454, 1 },
    { "LOAD caption", [] { return ZendraImages::browserCaption (2); }, 325, 454, 1 },
};

TEST (EmbeddedImages, DecodeAtTheirSizeWithEveryFrameDrawnAndDistinct)
{
    for (const auto& row : layouts)
    {
        SCOPED_TRACE (row.name);
        const auto image = row.load();
        // ASSERT returns from the whole test body, so an image that does not decode also stops the
        // rows after it from being checked.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), row.width);
        EXPECT_EQ (image.getHeight(), row.height);
        // frameOf divides the height by whole numbers, so a remainder would be read by no frame:
        // 385 rows in 4 frames would give frames 96 high and one row never read.
        EXPECT_EQ (image.getHeight() % row.frames, 0) << "rows left over below the last frame";

        for (int k = 0; k < row.frames; ++k)
        {
            const auto frame = frameOf (image, row.frames, k);
            EXPECT_FALSE (contentBounds (frame).isEmpty()) << "frame " << k << " is blank";
            if (k > 0)
            {
                // Each frame is compared only with the one before it, so this proves that
                // neighbouring frames differ, not that all of them do.
                EXPECT_FALSE (samePixels (frame, frameOf (image, row.frames, k - 1))) << "frame " << k << " repeats frame " << k - 1;
            }
        }
    }
}

// Opaque: every pixel fully opaque. Within: no pixel outside is even faintly
// drawn (the overlays are laid over the editor and must not veil it).
struct Areas
{
    const char* name;
    Loader load;
    // An empty opaque rectangle, as the icons and captions give, makes opaqueWithin loop over
    // nothing and pass, so only the within bound is tested for those rows.
    Rect opaque, within;
};

// The full 325 by 454 area, so a background with whole for both rectangles must be opaque at every
// pixel.
const Rect whole { 0, 0, 325, 454 };

// Where opaque and within are the same rectangle, the content has to fill exactly that area:
// opaque everywhere inside it, and not even faintly drawn outside it.
const Areas areas[] {
    { "editor background", ZendraImages::editorBackground, whole, whole },
    { "browser background", ZendraImages::browserBackground, whole, whole },
    { "dialog background", ZendraImages::dialogBackground, { 3, 88, 321, 287 }, { 3, 88, 321, 287 } },
    { "about", ZendraImages::aboutImage, { 7, 51, 311, 360 }, { 7, 51, 311, 360 } },
    { "warning icon", [] { return ZendraImages::dialogIcon (1); }, {}, { 141, 114, 44, 39 } },
    { "error icon", [] { return ZendraImages::dialogIcon (4); }, {}, { 142, 115, 41, 41 } },
    // Captions stay above the file list, which the browser places at y 59.
    { "SAVE AS caption", [] { return ZendraImages::browserCaption (1); }, {}, { 0, 0, 325, 59 } },
    { "LOAD caption", [] { return ZendraImages::browserCaption (2); }, {}, { 0, 0, 325, 59 } },
};

TEST (EmbeddedImages, OpaqueAndTransparentAreasAreWhereTheOverlaysNeedThem)
{
    for (const auto& row : areas)
    {
        SCOPED_TRACE (row.name);
        const auto image = row.load();
        const auto content = contentBounds (image);
        ASSERT_FALSE (content.isEmpty());
        // content is the union of every pixel that is not fully transparent, so one stray faint
        // pixel outside within is enough to fail.
        EXPECT_TRUE (row.within.contains (content)) << "drawn over " << content.toString() << ", allowed " << row.within.toString();
        EXPECT_TRUE (opaqueWithin (image, row.opaque)) << "not opaque throughout " << row.opaque.toString();
    }
}

TEST (EmbeddedImages, CaptionsAreCentredAndIconsCarryTheirColours)
{
    for (int index : { 1, 2 })
    {
        SCOPED_TRACE (index);
        const auto content = contentBounds (ZendraImages::browserCaption (index)).toFloat();
        // 162.5 is half of the 325-pixel width, and the tolerance allows about one and a half
        // pixels either way for the centre of the drawn bounds.
        EXPECT_NEAR (content.getCentreX(), 162.5f, 1.5f);
    }

    const auto warning = ZendraImages::dialogIcon (1);
    // Both icons need more than 400 pixels of their main colour, and the error icon also needs
    // more than 40 pixels of print white.
    EXPECT_GT (matching (warning, isYellow).count, 400);
    const auto error = ZendraImages::dialogIcon (4);
    EXPECT_GT (matching (error, isLitRed).count, 400);
    EXPECT_GT (matching (error, isPrintWhite).count, 40) << "the white cross";
}

// samePixels first checks that the sizes match, then compares every pixel. Indices 2, 6 and 99
// must give button 1, and index 4 must give button 3. Icon 2 must match dialog button 1, not an
// icon, and icon 0 must match icon 1.
TEST (EmbeddedImages, IndicesWithoutAnImageOfTheirOwnShareOne)
{
    const struct
    {
        const char* name;
        juce::Image image, expected;
    } rows[] {
        { "button 2", ZendraImages::dialogButton (2), ZendraImages::dialogButton (1) },
        { "button 6", ZendraImages::dialogButton (6), ZendraImages::dialogButton (1) },
        { "button 99", ZendraImages::dialogButton (99), ZendraImages::dialogButton (1) },
        { "button 4", ZendraImages::dialogButton (4), ZendraImages::dialogButton (3) },
        { "icon 2", ZendraImages::dialogIcon (2), ZendraImages::dialogButton (1) },
        { "icon 0", ZendraImages::dialogIcon (0), ZendraImages::dialogIcon (1) },
    };
    for (const auto& row : rows)
        EXPECT_TRUE (samePixels (row.image, row.expected)) << row.name;

    // Caption 3 has to come back invalid rather than falling back to another caption.
    EXPECT_FALSE (ZendraImages::browserCaption (3).isValid());

    // The condition a < b tests each unordered pair once, which makes ten comparisons for the five
    // labelled buttons.
    const int labelled[] { 1, 3, 5, 8, 10 };
    for (int a : labelled)
        for (int b : labelled)
            if (a < b)
            {
                EXPECT_FALSE (samePixels (ZendraImages::dialogButton (a), ZendraImages::dialogButton (b))) << a << " and " << b;
            }
}

TEST (EmbeddedImages, SwitchFramesComeInTheWidgetsOrder)
{
    // Footswitch: 0 off, 1 off pressed, 2 on, 3 on pressed; only "on" lights the LED.
    const auto footswitch = ZendraImages::footswitch();
    // The comparison of two booleans requires more than 20 lit-red pixels in frames 2 and 3, and
    // at most 20 in frames 0 and 1.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (matching (frameOf (footswitch, 4, k), isLitRed).count > 20, k >= 2) << "footswitch frame " << k;

    const auto stereo = ZendraImages::stereoButton();
    EXPECT_EQ (matching (frameOf (stereo, 2, 0), isLitRed).count, 0);
    EXPECT_GT (matching (frameOf (stereo, 2, 1), isLitRed).count, 5);

    // A/B: the lever (the brightest part) stands left at A, right at B.
    const auto lever = [] (const juce::Image& frame) {
        // The x of the centroid of the opaque, bright pixels. 18.5 is half of the 37-pixel frame
        // width, so the lever must lie left of centre in frame 0 and right of centre in frame 1.
        return matching (frame, [] (juce::Colour c) { return c.getAlpha() > 200 && c.getPerceivedBrightness() > 0.6f; }).centroid.x;
    };
    const auto ab = ZendraImages::abSwitch();
    EXPECT_LT (lever (frameOf (ab, 2, 0)), 18.5f);
    EXPECT_GT (lever (frameOf (ab, 2, 1)), 18.5f);

    // Pressed push buttons dim their label.
    const struct
    {
        const char* name;
        juce::Image image;
    } buttons[] { { "options", ZendraImages::optionsButton() }, { "previous", ZendraImages::presetPrevious() },
                  { "next", ZendraImages::presetNext() }, { "copy A to B", ZendraImages::copyAToB() },
                  { "copy B to A", ZendraImages::copyBToA() }, { "OK", ZendraImages::dialogButton (1) },
                  { "NEW FOLDER", ZendraImages::dialogButton (8) } };
    // Frame 1 counts as the pressed one: the brightest opaque pixel of frame 0 must be more than
    // 0.1 brighter than the brightest in frame 1.
    for (const auto& button : buttons)
        EXPECT_GT (brightest (frameOf (button.image, 2, 0)), brightest (frameOf (button.image, 2, 1)) + 0.1f) << button.name;
}

TEST (EmbeddedImages, KnobsTurnClockwiseFromSevenToFiveOClock)
{
    const std::pair<const char*, Loader> knobs[] { { "reverb", ZendraImages::reverbKnob }, { "tone", ZendraImages::toneKnob },
                                                   { "wet level", ZendraImages::wetLevelKnob }, { "dry level", ZendraImages::dryLevelKnob } };
    for (const auto& [name, load] : knobs)
    {
        SCOPED_TRACE (name);
        const auto strip = load();

        // The lit arc only grows, and is shortest at the minimum.
        int previous = -1;
        // Eleven frames are sampled, 0, 10 and so on up to 100. previous starts at -1, so frame 0
        // only needs a count of at least 0, and each later sample must be strictly greater.
        for (int k = 0; k <= 100; k += 10)
        {
            const int lit = matching (frameOf (strip, 101, k), isLitRed).count;
            EXPECT_GT (lit, previous) << "frame " << k;
            previous = lit;
        }

        // The pointer (the light print) below left at the minimum, on top in
        // the middle, below right at the maximum; the frame's centre is 32, 32.
        const auto pointer = [&] (int k) { return matching (frameOf (strip, 101, k), isPrintWhite).centroid - juce::Point<float> (32.0f, 32.0f); };
        // The offsets are taken from the frame centre, and image y grows downward. So low needs x
        // below -2 and y above 2, mid needs x within 1.5 of the centre and y above it, and high
        // needs x and y both above 2.
        const auto low = pointer (0), mid = pointer (50), high = pointer (100);
        EXPECT_TRUE (low.x < -2.0f && low.y > 2.0f) << low.toString();
        EXPECT_TRUE (std::abs (mid.x) < 1.5f && mid.y < -2.0f) << mid.toString();
        EXPECT_TRUE (high.x > 2.0f && high.y > 2.0f) << high.toString();
    }
}

TEST (EmbeddedImages, TypeSelectorPointsDownTheNamesFromRoomToShimmer)
{
    // Frame k lights the mark of type k; the names run top to bottom, so each
    // lit mark sits lower than the one before, to the right of the dial.
    const auto strip = ZendraImages::typeSelector();
    // Centroids are measured inside each clipped 109-pixel frame, since 545 / 5 is 109. Starting
    // previousY at -1 lets frame 0's mark sit at any y.
    float previousY = -1.0f;
    for (int k = 0; k < 5; ++k)
    {
        const auto mark = matching (frameOf (strip, 5, k), isLitRed);
        // Without a mark the centroid would stay at the origin, so a frame with too few lit pixels
        // stops the test before its position is compared.
        ASSERT_GT (mark.count, 5) << "frame " << k;
        EXPECT_GT (mark.centroid.y, previousY) << "frame " << k;
        // The mark must lie right of x 45.5, which is half the 101-pixel width less 5.
        EXPECT_GT (mark.centroid.x, 101.0f / 2.0f - 5.0f) << "frame " << k;
        previousY = mark.centroid.y;
    }
}
} // namespace

} // namespace SOLMIRA_TEST_UNIT
