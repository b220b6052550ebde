/*
 * Records every text printed while a PrintSheet is alive and later measures each one from the
 * finished pixels. PrintSheet objects form a stack through their outer pointers. logPrintedText
 * copies the innermost sheet's image, underlay and frame into a file-level log, which
 * takePrintedTexts empties. measureText re-sets the text as arrangeText does, draws it alone onto
 * transparent layers, takes the ink's box, counts rows of solid capital ink, and compares the
 * panel's finished colour under the ink with the colour around it. legibilityFault then reports
 * the first limit a measure misses.
 */
#include "tools/artwork/Legibility.h"
#include <cmath>
#include <memory>
#include <utility>

namespace Artwork
{
    namespace
    {
        // The generator draws on one thread, so a plain stack and log do.
        PrintSheet* innermost = nullptr;
        // Shared by every sheet; entries keep their drawing order until takePrintedTexts moves
        // them out.
        std::vector<PrintedText> printed;

        // A pixel counts as solid ink at alpha 128 or more, just over half of 255; fainter
        // anti-aliased edges are left out of both the row count and the colour means.
        constexpr juce::uint8 solidAlpha = 128;

        // Filter for the capitals layer: lowercase letters, spaces and punctuation are dropped, so
        // only capitals and digits decide the measured height.
        bool isCapitalOrFigure (juce::juce_wchar c)
        {
            return juce::CharacterFunctions::isUpperCase (c) || juce::CharacterFunctions::isDigit (c);
        }

        /** The glyphs that pass keep drawn in white onto a transparent layer of
            the image's size, inside the text's frame. */
        juce::Image inkLayer (const PrintedText& text, juce::GlyphArrangement& glyphs,
                              bool (*keep) (juce::juce_wchar))
        {
            // The layer matches the image's size, so its pixel coordinates are image coordinates.
            // Clipping to frame and moving the origin to its corner place the glyphs, set in cell
            // coordinates, where they were printed, and cut any ink that spills out of the cell.
            juce::Image layer (juce::Image::ARGB, text.image.getWidth(), text.image.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (layer);
            g.reduceClipRegion (text.frame);
            g.setOrigin (text.frame.getPosition());
            g.setColour (juce::Colours::white);
            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
                if (keep == nullptr || keep (glyphs.getGlyph (i).getCharacter()))
                    glyphs.getGlyph (i).draw (g);
            return layer;
        }

        /** Accumulates the mean colour of a set of pixels. */
        struct Mean
        {
            double r = 0.0, g = 0.0, b = 0.0;
            int count = 0;

            void add (juce::Colour c)
            {
                r += c.getRed();
                g += c.getGreen();
                b += c.getBlue();
                ++count;
            }

            juce::Colour colour() const
            {
                // With no pixels added the result is the default colour; measureText computes
                // contrast only when both means have samples.
                if (count == 0)
                    return {};
                // Each channel is the rounded average: sums of 250 and 251 over 2 pixels give 125
                // and 126.
                const auto byte = [this] (double sum) { return (juce::uint8) std::lround (sum / count); };
                return juce::Colour (byte (r), byte (g), byte (b));
            }
        };
    } // namespace

    PrintSheet::PrintSheet (const juce::Image& image, juce::Rectangle<int> frame, const juce::Image& underlay)
        : outer (innermost)
    {
        where.image = image;
        where.underlay = underlay;
        where.frame = frame.isEmpty() ? image.getBounds() : frame;
        // The new sheet becomes innermost, and outer keeps the previous one so the destructor can
        // restore it. This relies on sheets ending in the reverse of the order they began, as
        // scoped locals do.
        innermost = this;
    }

    PrintSheet::~PrintSheet()
    {
        innermost = outer;
    }

    void logPrintedText (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                         juce::Justification justification)
    {
        if (innermost == nullptr)
            return;
        // Copies the sheet's image, underlay and frame, then adds how this text was set.
        auto entry = innermost->where;
        entry.text = text;
        entry.font = font;
        entry.area = area;
        entry.justification = justification;
        printed.push_back (std::move (entry));
    }

    std::vector<PrintedText> takePrintedTexts()
    {
        // Swaps in an empty vector, so each logged text is handed out once.
        return std::exchange (printed, {});
    }

    juce::GlyphArrangement arrangeText (const juce::String& text, const juce::Font& font,
                                        juce::Rectangle<float> area, juce::Justification justification)
    {
        // As juce::Graphics::drawText sets a line, then onto a whole row.
        juce::GlyphArrangement glyphs;
        // One line at the origin, cut at the area's width without an ellipsis, then justified into
        // area.
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
        if (glyphs.getNumGlyphs() > 0)
        {
            // Extra kerning also pads the last glyph; centred or right-aligned
            // text would sit that much (or half of it) too far left.
            const float trailing = font.getExtraKerningFactor() * font.getHeight() * font.getHorizontalScale();
            const auto horizontal = justification.getOnlyHorizontalFlags();
            const float shift = horizontal == juce::Justification::horizontallyCentred ? 0.5f * trailing
                                : horizontal == juce::Justification::right             ? trailing
                                                                                       : 0.0f;
            const float baseline = glyphs.getGlyph (0).getBaselineY();
            // A count of -1 moves every glyph; the vertical move puts the first glyph's baseline
            // on a whole pixel, so 12.4 becomes 12.
            glyphs.moveRangeOfGlyphs (0, -1, shift, std::round (baseline) - baseline);
        }
        return glyphs;
    }

    TextMeasure measureText (const PrintedText& text)
    {
        TextMeasure measure;
        auto glyphs = arrangeText (text.text, text.font, text.area, text.justification);

        juce::GlyphArrangement whole;
        // The uncut line gives the full glyph count; fewer glyphs after cutting means the area was
        // too narrow for the text.
        whole.addLineOfText (text.font, text.text, 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        // The outline is in cell coordinates, so it is moved by the frame's corner before testing
        // that all of it lies inside the frame.
        measure.complete = glyphs.getNumGlyphs() == whole.getNumGlyphs()
                           && text.frame.toFloat().contains (outline.getBounds().translated ((float) text.frame.getX(), (float) text.frame.getY()));
        measure.figuresOnly = text.text.isNotEmpty() && text.text.containsOnly ("0123456789");

        // Two layers: every glyph for the box and the colour sampling, and only capitals and
        // figures for the row count.
        const auto ink = inkLayer (text, glyphs, nullptr);
        const auto capitals = inkLayer (text, glyphs, isCapitalOrFigure);

        const juce::Image::BitmapData inkPixels (ink, juce::Image::BitmapData::readOnly);
        // box grows to cover every pixel with any ink, however faint. With no ink it stays empty,
        // and the loops below run zero times.
        for (int y = 0; y < ink.getHeight(); ++y)
            for (int x = 0; x < ink.getWidth(); ++x)
                if (inkPixels.getPixelColour (x, y).getAlpha() != 0)
                    measure.box = measure.box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                        : measure.box.getUnion ({ x, y, 1, 1 });

        const juce::Image::BitmapData capitalPixels (capitals, juce::Image::BitmapData::readOnly);
        for (int y = measure.box.getY(); y < measure.box.getBottom(); ++y)
            for (int x = measure.box.getX(); x < measure.box.getRight(); ++x)
                if (capitalPixels.getPixelColour (x, y).getAlpha() >= solidAlpha)
                {
                    // Stop at the first solid pixel so each row counts once.
                    ++measure.capRows;
                    break;
                }

        // The panel as the editor shows it: the image over what lies under it.
        const juce::Image::BitmapData panel (text.image, juce::Image::BitmapData::readOnly);
        std::unique_ptr<juce::Image::BitmapData> under;
        if (text.underlay.isValid())
            under = std::make_unique<juce::Image::BitmapData> (text.underlay, juce::Image::BitmapData::readOnly);

        Mean inkMean, groundMean;
        // Starts true only when there is ink, then turns false at the first composed pixel in the
        // box that is not fully opaque.
        measure.onOpaque = ! measure.box.isEmpty();
        for (int y = measure.box.getY(); y < measure.box.getBottom(); ++y)
            for (int x = measure.box.getX(); x < measure.box.getRight(); ++x)
            {
                auto colour = panel.getPixelColour (x, y);
                if (under != nullptr)
                    colour = under->getPixelColour (x, y).overlaidWith (colour);
                measure.onOpaque = measure.onOpaque && colour.isOpaque();

                const auto coverage = inkPixels.getPixelColour (x, y).getAlpha();
                // Solid ink feeds the ink mean and untouched pixels the ground mean; partly
                // covered edge pixels feed neither.
                if (coverage >= solidAlpha)
                    inkMean.add (colour);
                else if (coverage == 0)
                    groundMean.add (colour);
            }
        measure.ink = inkMean.colour();
        measure.ground = groundMean.colour();
        // If either mean has no samples the contrast stays 0.
        if (inkMean.count > 0 && groundMean.count > 0)
            measure.contrast = contrastRatio (measure.ink, measure.ground);
        return measure;
    }

    double relativeLuminance (juce::Colour colour)
    {
        const auto linear = [] (juce::uint8 channel) {
            const double c = channel / 255.0;
            // sRGB linearisation with the 0.03928 threshold that WCAG uses.
            return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
    }

    double contrastRatio (juce::Colour a, juce::Colour b)
    {
        const double la = relativeLuminance (a), lb = relativeLuminance (b);
        // The lighter luminance goes over the darker, each plus 0.05: white against black gives
        // 1.05 / 0.05 = 21, and identical colours give 1.
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    }

    juce::String legibilityFault (const TextMeasure& measure)
    {
        // Digit-only scale figures need 6 rows; everything else needs 7.
        const int rowsNeeded = measure.figuresOnly ? minimumFigureRows : minimumCapRows;
        // Checks run in this order and only the first failure is reported; an empty string means
        // all five passed.
        if (! measure.complete)
            return "does not fit its area";
        if (measure.capRows == 0)
            return "has no capital or figure to measure";
        if (measure.capRows < rowsNeeded)
            return "capitals cover " + juce::String (measure.capRows) + " pixel rows, at least " + juce::String (rowsNeeded) + " needed";
        if (! measure.onOpaque)
            return "lies over transparent pixels";
        if (measure.contrast < minimumContrast)
            return "contrast " + juce::String (measure.contrast, 2) + ":1, at least " + juce::String (minimumContrast, 1) + ":1 needed";
        return {};
    }
} // namespace Artwork
