#include "tests/editor/EditorTestSupport.h"
#include "processor/DocumentFile.h"

namespace SOLMIRA_TEST_UNIT {

// Text the editor draws at run time (the preset name, the alert's message,
// the save browser's file list) is no smaller than the text printed on its
// panel, whose capitals cover at least 7 pixel rows: measured on the pixels
// the editor's own look-and-feel draws, in capitals only.

using EditorTest::EditorFixture;

namespace
{
    constexpr int printedCapitalRows = 7;

    /** Rows of image (from column fromX on) holding a pixel at least half covered. */
    int inkRows (const juce::Image& image, int fromX = 0)
    {
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = fromX; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() >= 128)
                {
                    ++rows;
                    break;
                }
        return rows;
    }

    /** The component alone (no parent, no siblings) on a transparent layer. */
    juce::Image paintAlone (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    juce::Label* firstLabelIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    template <typename Type>
    Type* findInside (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Type*> (child))
                return found;
            if (auto* found = findInside<Type> (*child))
                return found;
        }
        return nullptr;
    }

    /** The lines a label's text is drawn on, laid out as its look-and-feel
        draws it (the framework's drawLabel: fitted into the label less its
        border, as many lines as the font's height allows). */
    juce::StringArray drawnLines (juce::Label& label)
    {
        auto& lookAndFeel = label.getLookAndFeel();
        const auto font = lookAndFeel.getLabelFont (label);
        const auto area = lookAndFeel.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, label.getText(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              label.getJustificationType(), juce::jmax (1, (int) (area.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());

        juce::StringArray lines;
        float baseline = 0.0f;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            const auto& glyph = glyphs.getGlyph (i);
            if (lines.isEmpty() || glyph.getBaselineY() != baseline)
            {
                lines.add ({});
                baseline = glyph.getBaselineY();
            }
            lines.getReference (lines.size() - 1) += juce::String::charToString (glyph.getCharacter());
        }
        return lines;
    }
} // namespace

using EditorTextSize = EditorFixture;

TEST_F (EditorTextSize, RunTimeTextIsAtLeastAsLargeAsThePrintedText)
{
    openEditor();

    // The preset name: the menu is a label drawing its text over the printed window.
    auto& presetMenu = widget<juce::Label> ("presetMenu_");
    presetMenu.setText ("LARGE HALL", juce::dontSendNotification);
    EXPECT_GE (inkRows (paintAlone (presetMenu)), printedCapitalRows) << "the preset name";

    // The alert's message label.
    auto& alert = widget<juce::Component> ("alert_");
    auto* message = firstLabelIn (alert);
    ASSERT_NE (message, nullptr);
    message->setText ("NEWER VERSION", juce::dontSendNotification);
    message->setBounds (32, 136, 261, 181); // where showing the dialog puts it
    EXPECT_GE (inkRows (paintAlone (*message)), printedCapitalRows) << "the alert's message";

    // A row of the save browser's file list, drawn as the list draws it; its
    // icon takes the first 32 columns, the name follows.
    auto* list = findInside<juce::FileListComponent> (widget<juce::Component> ("savePresetBrowser_"));
    ASSERT_NE (list, nullptr);
    juce::Image row (juce::Image::ARGB, juce::jmax (300, list->getWidth()), list->getRowHeight(), true);
    {
        juce::Graphics g (row);
        list->getLookAndFeel().drawFileBrowserRow (g, row.getWidth(), row.getHeight(), {}, "LARGE HALL", nullptr, {}, {},
                                                   false, false, 0, *list);
    }
    EXPECT_GE (inkRows (row, 32), printedCapitalRows) << "a file list row " << list->getRowHeight() << " pixels high";
}

TEST_F (EditorTextSize, TheSizeRefusalKeepsItsNumberAndUnitOnOneLine)
{
    // Long names too, whose first line wraps: the sentence's own line must not.
    for (const char* name : { "Big.zspr", "A rather long name for a preset that is far too large to load.zspr" })
    {
        SCOPED_TRACE (name);
        folders.presetFolder().deleteRecursively();
        savePreset ("Init.zspr");
        const auto big = folders.presetFolder().getChildFile (name);
        ASSERT_TRUE (big.replaceWithText (juce::String::repeatedString ("x", (int) DocumentFile::maxFileBytes + 1)));
        processor.setCurrentPresetPath ("Init.zspr");
        openEditor();
        editor->loadPreviousPreset();

        auto& alert = widget<ZendraAlertComponent> ("alert_");
        ASSERT_TRUE (alert.isVisible());
        auto* message = firstLabelIn (alert);
        ASSERT_NE (message, nullptr);
        ASSERT_TRUE (message->getText().contains ("MiB")) << message->getText();

        const auto text = message->getText();
        EXPECT_TRUE (text.contains (juce::String::charToString (0x00a0) + "MiB")) << "a no-break space before the unit";

        // Whatever the text, the drawn line that holds the unit holds its number.
        bool found = false;
        for (const auto& line : drawnLines (*message))
        {
            if (! line.contains ("MiB"))
                continue;
            found = true;
            auto number = line.upToFirstOccurrenceOf ("MiB", false, false);
            while (number.endsWithChar (' ') || number.endsWithChar (0x00a0))
                number = number.dropLastCharacters (1);
            EXPECT_TRUE (juce::CharacterFunctions::isDigit (number.getLastCharacter())) << "drawn line: " << line;
        }
        EXPECT_TRUE (found) << text;
        editor.reset();
    }
}

} // namespace SOLMIRA_TEST_UNIT
