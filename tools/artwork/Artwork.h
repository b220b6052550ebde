#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** Every image of the user interface, drawn by code. Each drawing function
    returns its images under the file names (without ".png") that the
    resources library embeds. */
namespace Artwork
{
    struct NamedImage
    {
        juce::String name;
        juce::Image image;
    };

    using ImageSet = std::vector<NamedImage>;

    juce::Image editorBackground();
    ImageSet editorWidgets();   // buttons, switches, knobs and the type selector
    ImageSet dialogImages();    // dialog background, button strips and icons
    ImageSet panelImages();     // about image, browser background and captions

    /** All of them, in a fixed order. */
    ImageSet everyImage();

    /** The image called name in images; an invalid image when there is none. */
    juce::Image find (const ImageSet& images, const juce::String& name);

    /** Pictures for a reviewer: the assembled editor with every widget at
        frame 0, and a sheet of the other views (mid positions, the dialogs,
        the about panel and the save browser). */
    juce::Image panelPreview (const ImageSet& images);
    juce::Image viewsPreview (const ImageSet& images);
} // namespace Artwork
