/*
 * Paints the editor's fixed background as one image of the panel layout's size. It lays brushed
 * metal under a top-to-bottom light gradient. It then adds the top bar, the switch letters, the
 * knob titles and scales, the reverb type list, an engraved mark, the nameplate and four screws.
 * The helpers in the anonymous namespace each draw one region at positions read from PanelLayout,
 * so the printing lines up with the controls the editor places there. Engraved effects pair a dark
 * line or shape with a faint white one a pixel lower.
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
        using Point = juce::Point<float>;
        namespace L = PanelLayout;

        /** A recessed well: darker ground with a shadowed top and lit lower edge. */
        void well (juce::Graphics& g, Rectangle<float> area, float corner, juce::Colour ground)
        {
            g.setColour (ground);
            g.fillRoundedRectangle (area, corner);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // Reducing by 0.5 centres the 1-pixel outline on the outermost pixel row inside area
            // instead of straddling its edge.
            g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            // The lit lower edge starts and ends corner pixels in from the sides, so it stays on
            // the straight part of the bottom and off the rounded corners.
            g.drawHorizontalLine ((int) area.getBottom(), area.getX() + corner, area.getRight() - corner);
        }

        /** An engraved rule across the panel: a dark line over a light one. */
        void rule (juce::Graphics& g, float y, float x0, float x1)
        {
            // Callers pass y on a half pixel (34.5, 92.5, 204.5, 371.5), which puts this 1-pixel
            // line on a single row; the lit line then fills the row directly below.
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.drawLine (x0, y, x1, y, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawLine (x0, y + 1.0f, x1, y + 1.0f, 1.0f);
        }

        void topBar (juce::Graphics& g)
        {
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            // Darkens rows 0 to 33; the rule at 34.5 then marks the bar's lower edge on the next
            // row.
            g.fillRect (0, 0, L::width, 34);
            rule (g, 34.5f, 0.0f, (float) L::width);

            // The preset name is drawn by the editor in black over this window.
            const auto window = L::presetMenu.toFloat();
            // The well is one pixel larger than the window and the display face below is one pixel
            // smaller, so a two-pixel ring of the well's dark ground and outline frames the face.
            well (g, window.expanded (1.0f), 3.0f, juce::Colour (0xff0a0a0b));
            // Both gradient ends share x 0, so the shading varies only with height: lighter at the
            // window's top, darker at its bottom.
            g.setGradientFill (juce::ColourGradient (Palette::display.brighter (0.15f), 0.0f, window.getY(),
                                                     Palette::display.darker (0.12f), 0.0f, window.getBottom(), false));
            g.fillRoundedRectangle (window.reduced (1.0f), 2.0f);
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            // A faint shadow one row inside the face's top edge makes the window read as recessed.
            g.drawHorizontalLine ((int) window.getY() + 1, window.getX() + 2.0f, window.getRight() - 2.0f);
        }

        void abRow (juce::Graphics& g)
        {
            const auto letters = font (Face::bold, 8.0f);
            const auto sw = L::abSwitch.toFloat();
            // Each letter gets a 14-pixel cell whose near side is 2 pixels from the switch: A's
            // cell ends 2 pixels left of the switch, B's starts 2 pixels right of it.
            caption (g, "A", { sw.getX() - 16.0f, sw.getY(), 14.0f, sw.getHeight() }, letters, Palette::print);
            caption (g, "B", { sw.getRight() + 2.0f, sw.getY(), 14.0f, sw.getHeight() }, letters, Palette::print);
        }

        void knobRow (juce::Graphics& g)
        {
            static const char* const names[] { "REVERB", "TONE", "WET LEVEL", "DRY LEVEL" };
            const auto title = font (Face::condensedBold, 8.0f);
            const auto scale = font (Face::regular, 7.0f);
            // names and L::knobs are indexed together, so the four titles follow the order of the
            // layout's knob rectangles.
            for (int i = 0; i < 4; ++i)
            {
                const auto knob = L::knobs[i].toFloat();
                // The title cell sits 20 pixels above the knob's top and is 6 pixels wider on each
                // side, so titles longer than the knob is wide still fit.
                caption (g, names[i], { knob.getX() - 6.0f, knob.getY() - 20.0f, knob.getWidth() + 12.0f, 14.0f }, title, Palette::print);

                // Scale ends under the knob's 7 and 5 o'clock stops.
                const auto centre = knob.getCentre();
                const auto low = L::polar (centre, 31.0f, L::knobStart);
                const auto high = L::polar (centre, 31.0f, L::knobEnd);
                // Each figure is nudged 2 pixels outward: left for 0, right for 10.
                caption (g, "0", Rectangle<float> (12.0f, 9.0f).withCentre ({ low.x - 2.0f, knob.getBottom() + 6.0f }), scale, Palette::printDim);
                caption (g, "10", Rectangle<float> (14.0f, 9.0f).withCentre ({ high.x + 2.0f, knob.getBottom() + 6.0f }), scale, Palette::printDim);
            }
        }

        void typeSection (juce::Graphics& g)
        {
            caption (g, "REVERB TYPE", { 112.0f, 209.0f, 100.0f, 14.0f }, font (Face::condensedBold, 8.0f),
                     Palette::print, juce::Justification::centredLeft);

            const auto names = font (Face::condensedBold, 8.0f);
            // One row per reverb type: typeShortcut gives the row's rectangle, and selectorMark
            // gives the dot on the selector's dial that the leader line joins.
            for (int k = 0; k < ParameterTable::numReverbTypes; ++k)
            {
                const auto row = L::typeShortcut (k).toFloat();
                const auto mark = L::selectorMark (k);
                const Point start { row.getX() + 4.0f, row.getCentreY() };
                // towards is the unit vector from the mark to the row start, so the line below
                // begins 5 pixels out from the mark's centre, 2 pixels clear of the 6-pixel dot.
                const auto towards = (start - mark) / mark.getDistanceFrom (start);

                g.setColour (Palette::printDim);
                g.drawLine (juce::Line<float> (mark + towards * 5.0f, start), 1.0f);
                g.setColour (juce::Colour (0xff101012));
                g.fillEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (mark));
                g.setColour (Palette::printDim);
                g.drawEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (mark), 1.0f);

                // The name starts 7 pixels in from the row's left edge and is limited to 60 pixels
                // wide.
                caption (g, L::typeName (k), row.withTrimmedLeft (7.0f).withWidth (60.0f), names, Palette::print,
                         juce::Justification::centredLeft);
            }
        }

        /** The maker's mark engraved large beside the type names, as the
            rules are (a dark cut over a lit lower edge): an ornament that
            shows no value, so nothing on the panel looks like a live display. */
        void engravedMark (juce::Graphics& g, Rectangle<float> area)
        {
            // The smaller side keeps the mark inside area; for the 122 by 70 area passed below,
            // size is 70.
            const float size = juce::jmin (area.getWidth(), area.getHeight());
            // The faint copy one pixel lower is drawn first and the dark copy over it, so only a
            // lit lower edge shows, as rule() does with lines.
            makerMark (g, area.getCentre().translated (0.0f, 1.0f), size, juce::Colours::white.withAlpha (0.08f));
            makerMark (g, area.getCentre(), size, juce::Colours::black.withAlpha (0.45f));
        }

        void nameplate (juce::Graphics& g)
        {
            const auto area = L::aboutHotSpot.toFloat();
            // Every position is an offset from the about hot spot's corner, so the nameplate moves
            // with that rectangle. The accent bar, 41 to 43 pixels down, sits inside the last
            // caption's band (36 to 48) and to its left.
            makerMark (g, { area.getX() + 5.0f, area.getY() + 7.0f }, 10.0f, Palette::print);
            caption (g, "Zendra", { area.getX() + 13.0f, area.getY() + 1.0f, area.getWidth() - 13.0f, 12.0f },
                     font (Face::bold, 7.0f).withExtraKerningFactor (0.15f), Palette::print, juce::Justification::centredLeft);
            caption (g, "Solmira", { area.getX(), area.getY() + 14.0f, area.getWidth(), 24.0f },
                     font (Face::bold, 11.0f), Palette::print, juce::Justification::centredLeft);
            g.setColour (Palette::accent);
            g.fillRect (area.getX() + 1.0f, area.getY() + 41.0f, 18.0f, 2.0f);
            caption (g, "HX2719", { area.getX() + 23.0f, area.getY() + 36.0f, area.getWidth() - 23.0f, 12.0f },
                     font (Face::condensedBold, 7.0f).withExtraKerningFactor (0.2f), Palette::print, juce::Justification::centredLeft);
        }
    } // namespace

    juce::Image editorBackground()
    {
        // The PrintSheet lives to the end of the function, so texts logged while this image is
        // drawn are recorded against it, with the whole image as their frame.
        auto image = blank (L::width, L::height);
        const PrintSheet sheet (image);
        // The metal is laid first; everything after is painted over it.
        brushMetal (image, image.getBounds(), Palette::metal, 2719);
        juce::Graphics g (image);

        // A soft light from the top, falling off towards the bottom edge.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha (0.25f), 0.0f, (float) L::height, false));
        // fillAll spreads the gradient over the whole image, so the light falls across every
        // region before any of them is drawn.
        g.fillAll();
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawRect (image.getBounds(), 1);

        // Regions go top to bottom, each rule between the regions it separates; the rule at 204.5
        // runs level with the middle pair of screws at y 204.
        topBar (g);
        abRow (g);
        caption (g, "DIGITAL REVERB", { 16.0f, 66.0f, 200.0f, 14.0f }, font (Face::condensedBold, 7.0f).withExtraKerningFactor (0.3f),
                 Palette::printDim, juce::Justification::centredLeft);
        rule (g, 92.5f, 10.0f, (float) L::width - 10.0f);
        knobRow (g);
        rule (g, 204.5f, 10.0f, (float) L::width - 10.0f);
        typeSection (g);
        engravedMark (g, { 186.0f, 246.0f, 122.0f, 70.0f });
        rule (g, 371.5f, 10.0f, 228.0f);
        nameplate (g);

        // Screws sit at x 8 and 317 on two rows, y 204 and y 446, and are drawn last so they cover
        // anything painted beneath them.
        for (auto at : { Point { 8.0f, 446.0f }, Point { 317.0f, 446.0f }, Point { 8.0f, 204.0f }, Point { 317.0f, 204.0f } })
            screw (g, at, 3.5f, 0.6f);
        return image;
    }
} // namespace Artwork
