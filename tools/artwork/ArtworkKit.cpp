/*
 * Implements the shared drawing kit: typefaces loaded from files and sized by cap height, blank
 * software images, filmstrips, and the recurring pieces drawn onto them. loadFonts must succeed
 * before font() is called, because font() divides by the cap ratio that loadFonts measures and
 * stores in the file-level faces array; releaseFonts empties that array again. The helpers build
 * on one another: plate draws brushMetal and then lights and frames it, and textButton hands a
 * caption-drawing label to pushButton, which uses strip to draw buttonFace into a normal and a
 * pressed frame. The brushed metal comes from juce::Random with the caller's seed, so one seed
 * always yields the same pixels.
 */
#include "tools/artwork/ArtworkKit.h"
#include "tools/artwork/Legibility.h"
#include <array>

namespace Artwork
{
    namespace
    {
        // One font file with its loaded typeface and measured cap ratio; loadFonts fills these in
        // place.
        struct LoadedFace
        {
            const char* file;
            juce::Typeface::Ptr typeface;
            // Stays 0 until loaded; loadFonts rejects a face whose ratio is not above zero, so
            // after a successful load font() never divides by zero.
            float capRatio = 0.0f; // the ink height of a capital over the font height
        };

        // The order must match Face: font() indexes this array with the enum's value, so regular,
        // bold and condensedBold are entries 0, 1 and 2.
        std::array<LoadedFace, 3> faces { { { "DejaVuSans.ttf", nullptr },
                                            { "DejaVuSans-Bold.ttf", nullptr },
                                            { "DejaVuSansCondensed-Bold.ttf", nullptr } } };

        // The outline of a capital, not its glyph box (which spans the whole
        // line, ascent to descent). At 100 pixels JUCE applies no hinting.
        float measureCapRatio (const juce::Font& unitFont)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (unitFont.withHeight (100.0f), "H", 0.0f, 0.0f);
            juce::Path outline;
            glyphs.createPath (outline);
            // An H whose outline spans 72 rows at height 100 gives 0.72. A font with no outline
            // for H gives an empty path and 0, which loadFonts reports as unusable.
            return outline.getBounds().getHeight() / 100.0f;
        }
    } // namespace

    bool loadFonts (const juce::File& folder, juce::String& error)
    {
        for (auto& face : faces)
        {
            juce::MemoryBlock data;
            auto file = folder.getChildFile (face.file);
            // A read failure and an empty file both stop with the reason; the loop returns at the
            // first bad face, and faces loaded before it stay loaded.
            if (! file.loadFileAsData (data) || data.getSize() == 0)
            {
                error = "cannot read the font file " + file.getFullPathName();
                return false;
            }
            face.typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
            face.capRatio = measureCapRatio (juce::Font (face.typeface));
            if (face.capRatio <= 0.0f)
            {
                error = "the font file " + file.getFullPathName() + " has no usable outlines";
                return false;
            }
        }
        return true;
    }

    void releaseFonts()
    {
        for (auto& face : faces)
            face.typeface = nullptr;
    }

    juce::Font font (Face face, float capHeight)
    {
        const auto& loaded = faces[(size_t) face];
        jassert (loaded.typeface != nullptr);
        // The font height is chosen so the capitals come out capHeight tall: capHeight 9 with a
        // ratio of 0.72 gives a height of 12.5.
        return juce::Font (loaded.typeface).withHeight (capHeight / loaded.capRatio);
    }

    juce::Image blank (int width, int height)
    {
        // The true clears every pixel to transparent, so whatever is not drawn stays see-through.
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    juce::Image strip (int frameWidth, int frameHeight, int frameCount,
                       const std::function<void (juce::Graphics&, int)>& drawFrame)
    {
        // Frames stack top to bottom, frame k taking rows k * frameHeight up to (k + 1) *
        // frameHeight; two 132 x 51 frames give a 132 x 102 image.
        auto image = blank (frameWidth, frameHeight * frameCount);
        juce::Graphics g (image);
        for (int k = 0; k < frameCount; ++k)
        {
            // Restores clip and origin at the end of each pass; without it the origin shifts would
            // add up and later frames would be clipped to nothing.
            juce::Graphics::ScopedSaveState state (g);
            const PrintSheet sheet (image, { 0, k * frameHeight, frameWidth, frameHeight });
            // The clip is set in image coordinates before the origin moves, so drawFrame draws
            // with (0, 0) at its frame's top left and cannot spill into a neighbouring frame.
            g.reduceClipRegion (0, k * frameHeight, frameWidth, frameHeight);
            g.setOrigin (0, k * frameHeight);
            drawFrame (g, k);
        }
        return image;
    }

    void brushMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour tone, juce::int64 seed)
    {
        juce::Random random (seed);
        // Pixels are written, not blended, so whatever lay in area is replaced; area has to lie
        // inside the image.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        float rowTone = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            // Rows drift slowly (the sheen) and each carries a long streak
            // pattern along x (the brush strokes) plus a fine grain.
            rowTone = 0.8f * rowTone + 0.2f * (random.nextFloat() - 0.5f);
            // Each row starts its streak at a fresh random value, so neighbouring rows do not
            // share one pattern.
            float streak = random.nextFloat() - 0.5f;
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                // One-pole smoothing: each step keeps 96% of the streak and adds a little noise of
                // up to ±3, so the streak drifts over many pixels instead of changing at every
                // one.
                streak = 0.96f * streak + 0.04f * (random.nextFloat() - 0.5f) * 6.0f;
                const float grain = random.nextFloat() - 0.5f;
                // Row drift weighs most and grain least. With rowTone 0.1, streak 0.2 and grain
                // 0.3, shade is 0.006 + 0.01 + 0.006 = 0.022, and the tone is brightened by 0.044.
                const float shade = 0.06f * rowTone + 0.05f * streak + 0.02f * grain;
                // The sign of shade chooses brighter or darker, and the amount is always
                // non-negative.
                const auto colour = shade >= 0.0f ? tone.brighter (shade * 2.0f)
                                                  : tone.darker (-shade * 2.0f);
                pixels.setPixelColour (x, y, colour);
            }
        }
    }

    void plate (juce::Image& image, juce::Rectangle<int> area, juce::int64 seed)
    {
        brushMetal (image, area, Palette::metal.darker (0.2f), seed);
        juce::Graphics g (image);
        const auto panel = area.toFloat();
        // A faint white at the top fading to 20% black at the bottom makes the plate look lit from
        // above.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, panel.getY(),
                                                 juce::Colours::black.withAlpha (0.2f), 0.0f, panel.getBottom(), false));
        g.fillRect (panel);
        g.setColour (Palette::print.withAlpha (0.7f));
        // A light outer border, then a dark line one pixel further in.
        g.drawRect (panel, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRect (panel.reduced (1.0f), 1.0f);
    }

    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                  const juce::Font& font, juce::Colour colour, juce::Justification justification)
    {
        logPrintedText (text, font, area, justification);
        g.setColour (colour);
        arrangeText (text, font, area, justification).draw (g);
    }

    void buttonFace (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed)
    {
        // A dark shadow under the cap, then the cap with a soft top light.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // The shadow fills the whole area; the cap sits one pixel inside it and is trimmed one
        // more pixel at the bottom when up, so the shadow shows beneath it, or at the top when
        // pressed, so it sits lower.
        g.fillRoundedRectangle (area, corner);
        auto cap = area.reduced (1.0f);
        if (pressed)
            cap = cap.withTrimmedTop (1.0f);
        else
            cap = cap.withTrimmedBottom (1.0f);
        const auto top = pressed ? Palette::buttonFace.darker (0.3f) : Palette::buttonFace.brighter (0.35f);
        const auto bottom = pressed ? Palette::buttonFace.darker (0.1f) : Palette::buttonFace.darker (0.2f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, cap.getY(), bottom, 0.0f, cap.getBottom(), false));
        // Each radius shrinks as the shape shrinks so the curves stay concentric: a corner of 7
        // gives 6 for the cap and 5.5 for its edge line.
        g.fillRoundedRectangle (cap, corner - 1.0f);
        g.setColour (pressed ? Palette::edgeDark : Palette::edgeLight);
        // Half a pixel in puts the 1-pixel stroke on pixel centres, so it stays sharp.
        g.drawRoundedRectangle (cap.reduced (0.5f), corner - 1.5f, 1.0f);
    }

    juce::Image pushButton (int width, int height, juce::Point<float> inset, float corner, const LabelDrawer& drawLabel)
    {
        // The lambda can capture by reference because strip calls it before returning.
        return strip (width, height, 2, [&] (juce::Graphics& g, int frame) {
            const bool pressed = frame == 1;
            const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced (inset.x, inset.y);
            buttonFace (g, area, corner, pressed);
            // The label moves down one pixel when pressed, following the cap, whose top was
            // trimmed.
            const auto label = area.reduced (2.0f).translated (0.0f, pressed ? 1.0f : 0.0f);
            drawLabel (g, label, pressed ? Palette::printDim : Palette::print);
        });
    }

    juce::Image textButton (int width, int height, juce::Point<float> inset, float corner,
                            const juce::String& text, const juce::Font& font)
    {
        return pushButton (width, height, inset, corner, [&] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) {
            caption (g, text, area, font, colour);
        });
    }

    void led (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit)
    {
        // The bezel is 3 pixels wider than the lens, a 1.5-pixel ring round it.
        const auto bezel = juce::Rectangle<float> (2.0f * radius + 3.0f, 2.0f * radius + 3.0f).withCentre (centre);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6c70), 0.0f, bezel.getY(),
                                                 juce::Colour (0xff141416), 0.0f, bezel.getBottom(), false));
        g.fillEllipse (bezel);

        if (lit)
        {
            // The glow spans twice the lens radius; the radial gradient fades from the centre to
            // transparent at the glow's left edge, which is 2 * radius away.
            const auto glow = juce::Rectangle<float> (4.0f * radius, 4.0f * radius).withCentre (centre);
            g.setGradientFill (juce::ColourGradient (Palette::ledOn.withAlpha (0.55f), centre,
                                                     Palette::ledOn.withAlpha (0.0f), glow.getTopLeft().withY (centre.y), true));
            g.fillEllipse (glow);
        }

        const auto lens = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
        const auto body = lit ? Palette::ledOn : Palette::ledOff;
        // The bright end of the lens sits up and to the left and the dark end down and to the
        // right, so the lens looks domed and lit from the top left.
        g.setGradientFill (juce::ColourGradient (body.brighter (lit ? 0.9f : 0.4f), centre.translated (-0.3f * radius, -0.4f * radius),
                                                 body.darker (lit ? 0.1f : 0.5f), centre.translated (radius, radius), true));
        g.fillEllipse (lens);
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.25f));
        // A small white highlight up and to the left, stronger when lit.
        g.fillEllipse (juce::Rectangle<float> (0.7f * radius, 0.5f * radius)
                           .withCentre (centre.translated (-0.3f * radius, -0.45f * radius)));
    }

    void makerMark (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour colour)
    {
        const float r = 0.5f * size;
        // The ring and Z are a tenth of the size thick but never under one pixel: size 20 gives 2.
        const float line = juce::jmax (1.0f, 0.1f * size);
        g.setColour (colour);
        // Shrinking by half the line keeps the stroked ring inside the size-square.
        g.drawEllipse (juce::Rectangle<float> (size, size).withCentre (centre).reduced (0.5f * line), line);
        juce::Path z;
        // The Z runs top left, top right, bottom left, bottom right, drawn as one stroked path.
        z.startNewSubPath (centre.translated (-0.42f * r, -0.4f * r));
        z.lineTo (centre.translated (0.42f * r, -0.4f * r));
        z.lineTo (centre.translated (-0.42f * r, 0.4f * r));
        z.lineTo (centre.translated (0.42f * r, 0.4f * r));
        g.strokePath (z, juce::PathStrokeType (line, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    }

    void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
    {
        const auto head = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (head.expanded (1.0f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb8babd), head.getX(), head.getY(),
                                                 juce::Colour (0xff4a4c50), head.getRight(), head.getBottom(), false));
        g.fillEllipse (head);
        juce::Path slot;
        // The slot is built round the origin so the rotation pivots on its middle, then moved to
        // the screw's centre; it is 1.6 radii long and 1.2 pixels wide.
        slot.addRectangle (-radius * 0.8f, -0.6f, radius * 1.6f, 1.2f);
        g.setColour (juce::Colour (0xff202124));
        g.fillPath (slot, juce::AffineTransform::rotation (slotAngle).translated (centre));
    }

    void triangle (juce::Graphics& g, juce::Rectangle<float> area, int direction, juce::Colour colour)
    {
        juce::Path path;
        // A direction above zero points right; any other value, zero included, points left.
        const float tip = direction > 0 ? area.getRight() : area.getX();
        const float base = direction > 0 ? area.getX() : area.getRight();
        path.addTriangle (base, area.getY(), tip, area.getCentreY(), base, area.getBottom());
        g.setColour (colour);
        g.fillPath (path);
    }
} // namespace Artwork
