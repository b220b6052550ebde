/*
 * Draws the dialog images under the names dialogImages gives them: the background, five text
 * buttons and two icons. The background and both icons are full editor-sized transparent images
 * with their content at fixed panel coordinates, so they line up when laid over one another. The
 * buttons are two-frame strips built with the kit's textButton, all the same size and font,
 * differing only in text.
 */
#include "tools/artwork/Artwork.h"
#include "tools/artwork/ArtworkKit.h"
#include "tools/artwork/PanelLayout.h"

namespace Artwork
{
    namespace
    {
        using juce::Rectangle;

        // The dialog panel covers x 3 to 323 and y 88 to 374, both ends included.
        const Rectangle<int> dialogPanel { 3, 88, 321, 287 };

        // Icons are overlays of the whole panel; the dialog draws them 12 pixels lower.
        const Rectangle<float> warningArea { 141.0f, 114.0f, 44.0f, 39.0f };
        // The error disc is square, so the ellipse filled from it is a circle.
        const Rectangle<float> errorArea { 142.0f, 115.0f, 41.0f, 41.0f };

        juce::Image dialogBackground()
        {
            auto image = blank (PanelLayout::width, PanelLayout::height);
            // A fixed seed, so the plate's grain is the same on every run.
            plate (image, dialogPanel, 88);
            return image;
        }

        juce::Image dialogButton (const juce::String& label)
        {
            // A 132 x 51 cell minus an inset of 4 by 5 leaves a 124 x 41 face, labelled in bold
            // capitals 9 pixels tall.
            return textButton (132, 51, { 4.0f, 5.0f }, 7.0f, label, font (Face::bold, 9.0f));
        }

        juce::Image warningIcon()
        {
            auto image = blank (PanelLayout::width, PanelLayout::height);
            juce::Graphics g (image);
            const auto area = warningArea.reduced (1.0f);
            juce::Path sign;
            sign.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
            // Rounding the corners by 3 pixels softens the points of the sign; the path is then
            // both filled and outlined.
            sign = sign.createPathWithRoundedCorners (3.0f);
            g.setColour (Palette::warning);
            g.fillPath (sign);
            g.setColour (Palette::warning.darker (0.4f));
            g.strokePath (sign, juce::PathStrokeType (1.0f));

            // The exclamation mark: a tapered bar and a dot.
            const float x = area.getCentreX();
            juce::Path bar;
            // The bar runs from 11 to 26 pixels below the triangle's tip, 4.4 pixels wide at the
            // top and 2.4 at the bottom; the dot below it is centred 31 pixels down.
            bar.addQuadrilateral (x - 2.2f, area.getY() + 11.0f, x + 2.2f, area.getY() + 11.0f,
                                  x + 1.2f, area.getY() + 26.0f, x - 1.2f, area.getY() + 26.0f);
            g.setColour (juce::Colour (0xff1a1a1a));
            g.fillPath (bar);
            g.fillEllipse (Rectangle<float> (4.4f, 4.4f).withCentre ({ x, area.getY() + 31.0f }));
            return image;
        }

        juce::Image errorIcon()
        {
            auto image = blank (PanelLayout::width, PanelLayout::height);
            juce::Graphics g (image);
            const auto disc = errorArea.reduced (0.5f);
            g.setGradientFill (juce::ColourGradient (Palette::error.brighter (0.3f), disc.getX(), disc.getY(),
                                                     Palette::error.darker (0.3f), disc.getRight(), disc.getBottom(), false));
            g.fillEllipse (disc);
            // The disc is 40 pixels across, so a 12-pixel inset leaves a 16 x 16 square whose
            // diagonals form the cross.
            const auto cross = disc.reduced (12.0f);
            g.setColour (juce::Colours::white);
            // Rounded ends keep the thick 4-pixel strokes from finishing in square corners.
            const juce::PathStrokeType stroke (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
            juce::Path path;
            path.startNewSubPath (cross.getTopLeft());
            path.lineTo (cross.getBottomRight());
            path.startNewSubPath (cross.getTopRight());
            path.lineTo (cross.getBottomLeft());
            g.strokePath (path, stroke);
            return image;
        }
    } // namespace

    ImageSet dialogImages()
    {
        return {
            { "dialog_background", dialogBackground() },
            { "dialog_button_ok", dialogButton ("OK") },
            { "dialog_button_cancel", dialogButton ("CANCEL") },
            { "dialog_button_save", dialogButton ("SAVE") },
            { "dialog_button_new_folder", dialogButton ("NEW FOLDER") },
            { "dialog_button_overwrite", dialogButton ("OVERWRITE") },
            { "icon_warning", warningIcon() },
            { "icon_error", errorIcon() },
        };
    }
} // namespace Artwork
