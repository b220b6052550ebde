/*
 * Tests the artwork kit's fonts and the legibility check. A fixture loads the fonts once for the
 * whole suite and empties the log of printed text before each test. Each test prints captions
 * inside a print sheet so they are logged, takes the log, and turns each entry into a measure. It
 * then compares the measure's capital rows, completeness, contrast and ground, or the fault text
 * legibilityFault gives for it, with expected values.
 */
#include "tools/artwork/Artwork.h"
#include "tools/artwork/ArtworkKit.h"
#include "tools/artwork/Legibility.h"
#include <gtest/gtest.h>

// The artwork kit's sizes and the legibility check that the generator runs on
// every printed text: a font's cap height is the ink it leaves, and the check
// refuses text that is too small, too faint, cut off or over nothing.

using namespace Artwork;

namespace
{
    class Legibility : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            juce::String error;
            // Every test needs these fonts, so a failure to load them stops the suite and shows
            // loadFonts' error.
            ASSERT_TRUE (loadFonts (juce::File ("/usr/share/fonts/truetype/dejavu"), error)) << error;
        }

        static void TearDownTestSuite() { releaseFonts(); }

        // Drains anything an earlier test logged, so each test sees only the texts it prints
        // itself.
        void SetUp() override { takePrintedTexts(); }

        /** A brushed panel like the editor's, with text printed on it. */
        static juce::Image panel()
        {
            // The metal is brushed over the whole image, so the ground is never transparent.
            auto image = blank (200, 60);
            brushMetal (image, image.getBounds(), Palette::metal, 7);
            return image;
        }

        /** Prints text onto image at area and measures it. */
        static TextMeasure printAndMeasure (juce::Image image, const juce::String& text, const juce::Font& f, juce::Colour colour,
                                            juce::Rectangle<float> area = { 10.0f, 10.0f, 180.0f, 30.0f },
                                            const juce::Image& underlay = {})
        {
            {
                // The inner scope ends the sheet and the graphics context before the log is read
                // below, so the caption is read only after both are gone. The underlay is passed
                // to the sheet as the ground under an image that has none of its own.
                const PrintSheet sheet (image, {}, underlay);
                juce::Graphics g (image);
                caption (g, text, area, f, colour);
            }
            auto texts = takePrintedTexts();
            EXPECT_EQ (texts.size(), 1u);
            // Exactly one caption is expected. If none was logged, an empty measure is returned so
            // the test fails on its checks rather than reading an empty list.
            return texts.empty() ? TextMeasure {} : measureText (texts.front());
        }
    };
} // namespace

TEST_F (Legibility, AFontsCapHeightIsTheInkItsCapitalsLeave)
{
    // Fractional tops check that a sub-pixel start still leaves exactly capHeight rows of ink. For
    // example, a cap of 8 printed at top 10.5 must cover 8 rows, not 9.
    for (const auto face : { Face::regular, Face::bold, Face::condensedBold })
        for (const int capHeight : { 6, 7, 8, 9, 10, 12 })
            for (const float top : { 10.0f, 10.3f, 10.5f, 10.8f })
            {
                SCOPED_TRACE ("face " + std::to_string ((int) face) + ", cap " + std::to_string (capHeight) + ", top " + std::to_string (top));
                const auto measure = printAndMeasure (panel(), "HELD", font (face, (float) capHeight), Palette::print,
                                                      { 10.0f, top, 180.0f, 30.0f });
                EXPECT_EQ (measure.capRows, capHeight);
                EXPECT_TRUE (measure.complete);
            }
}

TEST_F (Legibility, ContrastFollowsTheWcagFormula)
{
    // The contrast ratio is (L1 + 0.05) / (L2 + 0.05) with the lighter colour on top. White is 1
    // and black is 0, so 1.05 / 0.05 = 21 in either order, and equal colours give 1.
    EXPECT_NEAR (contrastRatio (juce::Colours::white, juce::Colours::black), 21.0, 1e-9);
    EXPECT_NEAR (contrastRatio (juce::Colours::black, juce::Colours::white), 21.0, 1e-9);
    EXPECT_NEAR (contrastRatio (Palette::metal, Palette::metal), 1.0, 1e-9);
    EXPECT_NEAR (contrastRatio (juce::Colour (0xff777777), juce::Colours::white), 4.48, 0.01);
    // An sRGB channel of 128/255 = 0.502 linearises to ((0.502 + 0.055) / 1.055)^2.4, which is
    // about 0.2159.
    EXPECT_NEAR (relativeLuminance (juce::Colour (0xff808080)), 0.2159, 0.0001);
}

TEST_F (Legibility, RefusesTextTooSmallTooFaintCutOffOrOverNothing)
{
    const struct
    {
        const char* what;
        juce::String text;
        Face face;
        float capHeight;
        juce::Colour colour;
        float areaWidth;
        bool overTransparent;
        // The fault is matched as a substring of legibilityFault's text, so "contrast" passes for
        // any message that mentions it.
        const char* fault; // empty when legible
    } cases[] {
        { "print at the least size", "REVERB", Face::condensedBold, 7.0f, Palette::print, 180.0f, false, "" },
        { "one row short", "REVERB", Face::condensedBold, 6.0f, Palette::print, 180.0f, false, "capitals cover 6 pixel rows" },
        { "a figure at its least size", "10", Face::regular, 6.0f, Palette::print, 180.0f, false, "" },
        { "a figure one row short", "10", Face::regular, 5.0f, Palette::print, 180.0f, false, "capitals cover 5 pixel rows" },
        { "mixed case is measured on its capitals", "Zendra", Face::regular, 7.0f, Palette::print, 180.0f, false, "" },
        { "nothing to measure", "xyz", Face::regular, 9.0f, Palette::print, 180.0f, false, "no capital" },
        { "the old dim print at the old size", "0", Face::regular, 4.4f, juce::Colour (0xff9c9890), 180.0f, false, "capitals cover" },
        { "large but faint", "REVERB", Face::bold, 10.0f, Palette::metal.brighter (0.6f), 180.0f, false, "contrast" },
        { "dark print on dark metal", "REVERB", Face::bold, 10.0f, juce::Colour (0xff555555), 180.0f, false, "contrast" },
        { "cut at the area's width", "WET LEVEL", Face::condensedBold, 8.0f, Palette::print, 30.0f, false, "does not fit" },
        { "over transparent pixels", "LOAD", Face::bold, 10.0f, Palette::print, 180.0f, true, "transparent" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the transparent case prints on an unbrushed blank image, so nothing lies under its
        // ink.
        const auto image = c.overTransparent ? blank (200, 60) : panel();
        const auto measure = printAndMeasure (image, c.text, font (c.face, c.capHeight), c.colour, { 10.0f, 10.0f, c.areaWidth, 30.0f });
        const auto fault = legibilityFault (measure);
        if (juce::String (c.fault).isEmpty())
            EXPECT_TRUE (fault.isEmpty()) << fault;
        else
            EXPECT_TRUE (fault.contains (c.fault)) << "fault: \"" << fault << "\"";
    }
}

TEST_F (Legibility, AnOverlayIsMeasuredOverWhatLiesUnderIt)
{
    const auto under = panel();
    // The caption is printed on a transparent image but measured over the panel passed as
    // underlay. Here the underlay, not the blank image, becomes the ground.
    const auto measure = printAndMeasure (blank (200, 60), "LOAD", font (Face::bold, 10.0f), Palette::print,
                                          { 10.0f, 10.0f, 180.0f, 30.0f }, under);
    EXPECT_TRUE (legibilityFault (measure).isEmpty()) << legibilityFault (measure);
    EXPECT_GT (measure.contrast, 8.0);
    // The brushed metal is dark, so its luminance stays below 0.05 and the light print clears a
    // contrast of 8.
    EXPECT_LT (relativeLuminance (measure.ground), 0.05) << "the ground is the metal under the caption";
}

TEST_F (Legibility, TextInAStripIsMeasuredInItsOwnFrame)
{
    // The strip holds three 60 by 20 frames stacked downwards. Frame k starts at y = 20k, so frame
    // 2 is (0, 40, 60, 20).
    const auto image = strip (60, 20, 3, [] (juce::Graphics& g, int frame) {
        g.fillAll (Palette::buttonFace);
        caption (g, "F" + juce::String (frame), { 0.0f, 0.0f, 60.0f, 20.0f }, font (Face::bold, 8.0f), Palette::print);
    });
    const auto texts = takePrintedTexts();
    ASSERT_EQ (texts.size(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (texts[(size_t) k].frame, juce::Rectangle<int> (0, 20 * k, 60, 20));
        const auto measure = measureText (texts[(size_t) k]);
        // The ink box must stay inside its own frame, so a caption measured against the whole
        // strip would fail here.
        EXPECT_TRUE (juce::Rectangle<int> (0, 20 * k, 60, 20).contains (measure.box)) << measure.box.toString();
        EXPECT_EQ (measure.capRows, 8);
    }

    // Outside any sheet (a preview of run-time text) nothing is logged.
    auto loose = blank (60, 20);
    juce::Graphics g (loose);
    caption (g, "LOOSE", { 0.0f, 0.0f, 60.0f, 20.0f }, font (Face::bold, 8.0f), Palette::print);
    EXPECT_TRUE (takePrintedTexts().empty());
}

TEST_F (Legibility, EveryTextTheGeneratorPrintsIsLegible)
{
    // Generating every image logs every caption the generator prints. At least 50 are expected, so
    // a sheet that stops logging cannot pass by printing nothing.
    const auto images = everyImage();
    const auto texts = takePrintedTexts();
    EXPECT_GE (texts.size(), 50u);
    for (const auto& text : texts)
    {
        const auto fault = legibilityFault (measureText (text));
        EXPECT_TRUE (fault.isEmpty()) << "\"" << text.text << "\": " << fault;
    }
}
