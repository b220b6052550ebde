#include "tests/editor/EditorTestSupport.h"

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

} // namespace SOLMIRA_TEST_UNIT
