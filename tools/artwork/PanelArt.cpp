/*
 * Builds the full-size panel images: the about panel, the browser's background, and one caption
 * image per browser title. about and browserCaption draw under a PrintSheet, so their texts are
 * logged against their own image. browserCaption's image is transparent except for the text, so it
 * passes a freshly drawn browserBackground as the underlay for measuring. browserBackground draws
 * no text and sets up no sheet.
 */
#include "tools/artwork/Artwork.h"
#include "tools/artwork/ArtworkKit.h"
#include "tools/artwork/Legibility.h"
#include "tools/artwork/PanelLayout.h"

namespace Artwork
{
    namespace
    {
        using juce::Rectangle;

        // The about panel covers x 7 to 317 and y 51 to 410, both ends included.
        const Rectangle<int> aboutPanel { 7, 51, 311, 360 };

        // The browser's caption sits in this band at the top, above the rule.
        const Rectangle<float> captionArea { 12.0f, 8.0f, 301.0f, 36.0f };
        // The rule lies just below the caption band, which ends at y 44.
        constexpr float captionRule = 50.5f;

        juce::Image about()
        {
            auto image = blank (PanelLayout::width, PanelLayout::height);
            const PrintSheet sheet (image);
            plate (image, aboutPanel, 410);
            juce::Graphics g (image);
            const auto panel = aboutPanel.toFloat();

            // x is 23 and w is 279, leaving 16-pixel margins inside the about panel.
            const float x = panel.getX() + 16.0f;
            const float w = panel.getWidth() - 32.0f;
            const auto maker = font (Face::regular, 7.0f).withExtraKerningFactor (0.25f);
            const float makerWidth = maker.getStringWidthFloat ("Zendra");
            // The name is centred on the panel and then moved 3 pixels right; the mark's centre
            // sits 12 pixels left of where the name starts.
            makerMark (g, { panel.getCentreX() - 0.5f * makerWidth - 9.0f, 66.0f }, 11.0f, Palette::printDim);
            caption (g, "Zendra", { panel.getCentreX() - 0.5f * makerWidth + 3.0f, 60.0f, makerWidth, 12.0f }, maker,
                     Palette::printDim, juce::Justification::centredLeft);
            caption (g, "Solmira HX2719", { x, 74.0f, w, 26.0f }, font (Face::bold, 10.0f), Palette::print);
            g.setColour (Palette::accent);
            g.fillRect (panel.getCentreX() - 12.0f, 103.0f, 24.0f, 2.0f);

            // The version label (x 150 to 250) is written to the right of this caption.
            caption (g, "Version", { x, 112.0f, 150.0f - 6.0f - x, 15.0f }, font (Face::regular, 9.0f), Palette::printDim,
                     juce::Justification::bottomRight);

            const auto body = font (Face::regular, 7.0f);
            const auto heading = font (Face::condensedBold, 7.0f).withExtraKerningFactor (0.15f);
            // line draws at y and then advances it by step: 15 after a heading, 30 after the text
            // below it to open a gap, and 14 between notice lines. The rows fall at 150, 165, 195,
            // 210, 240, 255 and 269.
            float y = 150.0f;
            const auto line = [&] (const juce::String& text, const juce::Font& f, juce::Colour colour, float step) {
                caption (g, text, { x, y, w, 13.0f }, f, colour);
                y += step;
            };
            line ("FIVE REVERBS", heading, Palette::print, 15.0f);
            line ("Room, Hall, Plate, Spring and Shimmer", body, Palette::printDim, 30.0f);
            line ("DESIGN AND SIGNAL PROCESSING", heading, Palette::print, 15.0f);
            line ("Zendra", body, Palette::printDim, 30.0f);
            line ("NOTICES", heading, Palette::print, 15.0f);
            line ("Solmira HX2719 is a trademark of Zendra.", body, Palette::printDim, 14.0f);
            line ("Copyright Zendra. All rights reserved.", body, Palette::printDim, 14.0f);

            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // A divider on row 378, with the closing hint just below it from y 384.
            g.drawHorizontalLine (378, panel.getX() + 20.0f, panel.getRight() - 20.0f);
            caption (g, "Click anywhere to close", { x, 384.0f, w, 14.0f }, font (Face::regular, 7.0f), Palette::printDim);
            return image;
        }

        juce::Image browserBackground()
        {
            auto image = blank (PanelLayout::width, PanelLayout::height);
            plate (image, image.getBounds(), 59);
            juce::Graphics g (image);
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            // captionRule truncates to row 50 for the dark line, and the lit line goes on row 51.
            g.drawHorizontalLine ((int) captionRule, 12.0f, 313.0f);
            g.setColour (Palette::print.withAlpha (0.3f));
            g.drawHorizontalLine ((int) captionRule + 1, 12.0f, 313.0f);

            // A well under the file list, which draws its own ground over most of it.
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            // Grown by 2, the well spans x 10 to 314 and y 57 to 336.
            g.fillRect (Rectangle<float> (12.0f, 59.0f, 300.0f, 275.0f).expanded (2.0f));
            return image;
        }

        juce::Image browserCaption (const juce::String& text)
        {
            auto image = blank (PanelLayout::width, PanelLayout::height);
            // The background is drawn again here only as the underlay, so the caption's contrast
            // and opacity are measured against what it will be shown over.
            const PrintSheet sheet (image, {}, browserBackground());
            juce::Graphics g (image);
            caption (g, text, captionArea, font (Face::bold, 10.0f).withExtraKerningFactor (0.2f), Palette::print);
            return image;
        }
    } // namespace

    ImageSet panelImages()
    {
        // Each entry names an image; the two captions differ only in their text.
        return {
            { "about", about() },
            { "browser_background", browserBackground() },
            { "caption_save_as", browserCaption ("SAVE AS") },
            { "caption_load", browserCaption ("LOAD") },
        };
    }
} // namespace Artwork
