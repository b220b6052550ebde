#pragma once

#include <juce_graphics/juce_graphics.h>

/** The embedded artwork, decoded from memory on every call (the widgets and
    the editor decode an image whenever they are built or swap an image, so a
    decoded copy is never shared between them). Sizes and frame layouts are
    fixed by the widgets that draw them; tools/GenerateArtwork.cpp draws them. */
namespace ZendraImages
{
    // Editor panel and its widgets.
    juce::Image editorBackground();  // 325 x 454
    juce::Image optionsButton();     // 2 frames of 60 x 29
    juce::Image presetPrevious();    // 2 frames of 29 x 29
    juce::Image presetNext();        // 2 frames of 30 x 29
    juce::Image abSwitch();          // 2 frames of 37 x 19: A, B
    juce::Image copyAToB();          // 2 frames of 70 x 24
    juce::Image copyBToA();          // 2 frames of 70 x 24
    juce::Image footswitch();        // 4 frames of 55 x 96
    juce::Image stereoButton();      // 2 frames of 53 x 20
    juce::Image reverbKnob();        // 101 frames of 64 x 64
    juce::Image toneKnob();
    juce::Image wetLevelKnob();
    juce::Image dryLevelKnob();
    juce::Image typeSelector();      // 5 frames of 101 x 109

    // Dialogs: the background, the two-frame 132 x 102 button strips by index
    // (1, 2, 6 and unknown: OK; 3, 4: CANCEL; 5: SAVE; 8: NEW FOLDER;
    // 10: OVERWRITE) and the icons by index (1 and unknown: warning; 2: the OK
    // strip; 4: error).
    juce::Image dialogBackground();
    juce::Image dialogButton (int index);
    juce::Image dialogIcon (int index);

    juce::Image aboutImage();        // 325 x 454

    // File browser: background and caption overlay (1: SAVE AS, 2: LOAD,
    // anything else: no image).
    juce::Image browserBackground();
    juce::Image browserCaption (int index);
} // namespace ZendraImages
