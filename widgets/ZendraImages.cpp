/*
 * Decodes the artwork embedded in ZendraBinaryData from memory, anew on every call. A macro stamps
 * out one argument-free function per resource, pairing each data pointer with its matching Size
 * constant by token pasting. The indexed lookups pick a resource with a switch.
 */
#include "widgets/ZendraImages.h"
#include <ZendraBinaryData.h>

namespace ZendraImages
{
    namespace
    {
        juce::Image decode (const char* data, int size)
        {
            // The framework's loader works out the format from the bytes. Data it cannot read
            // gives an invalid image, which the filmstrip and the browser's paint treat as no
            // image.
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
        }
    } // namespace

#define ZENDRA_IMAGE(function, resource) \
    juce::Image function() { return decode (ZendraBinaryData::resource, ZendraBinaryData::resource##Size); }

    ZENDRA_IMAGE (editorBackground, editor_background_png)
    ZENDRA_IMAGE (optionsButton, options_button_png)
    ZENDRA_IMAGE (presetPrevious, preset_previous_png)
    ZENDRA_IMAGE (presetNext, preset_next_png)
    ZENDRA_IMAGE (abSwitch, ab_switch_png)
    ZENDRA_IMAGE (copyAToB, copy_a_to_b_png)
    ZENDRA_IMAGE (copyBToA, copy_b_to_a_png)
    ZENDRA_IMAGE (footswitch, footswitch_png)
    ZENDRA_IMAGE (stereoButton, stereo_button_png)
    ZENDRA_IMAGE (reverbKnob, knob_reverb_png)
    ZENDRA_IMAGE (toneKnob, knob_tone_png)
    ZENDRA_IMAGE (wetLevelKnob, knob_wet_level_png)
    ZENDRA_IMAGE (dryLevelKnob, knob_dry_level_png)
    ZENDRA_IMAGE (typeSelector, type_selector_png)
    ZENDRA_IMAGE (dialogBackground, dialog_background_png)
    ZENDRA_IMAGE (aboutImage, about_png)
    ZENDRA_IMAGE (browserBackground, browser_background_png)

#undef ZENDRA_IMAGE

    juce::Image dialogButton (int index)
    {
        using namespace ZendraBinaryData;
        switch (index)
        {
            // ZendraFileBrowser's cancelImageIndex 3 and newFolderImageIndex 8 land on the CANCEL
            // and NEW FOLDER strips here.
            case 3:
            case 4: return decode (dialog_button_cancel_png, dialog_button_cancel_pngSize);
            case 5: return decode (dialog_button_save_png, dialog_button_save_pngSize);
            case 8: return decode (dialog_button_new_folder_png, dialog_button_new_folder_pngSize);
            case 10: return decode (dialog_button_overwrite_png, dialog_button_overwrite_pngSize);
            default: return decode (dialog_button_ok_png, dialog_button_ok_pngSize);
        }
    }

    juce::Image dialogIcon (int index)
    {
        using namespace ZendraBinaryData;
        switch (index)
        {
            // Index 2 calls dialogButton with 1, which reaches its default branch, the OK strip.
            case 2: return dialogButton (1);
            case 4: return decode (icon_error_png, icon_error_pngSize);
            default: return decode (icon_warning_png, icon_warning_pngSize);
        }
    }

    juce::Image browserCaption (int index)
    {
        using namespace ZendraBinaryData;
        switch (index)
        {
            case 1: return decode (caption_save_as_png, caption_save_as_pngSize);
            case 2: return decode (caption_load_png, caption_load_pngSize);
            // An empty image, which ZendraFileBrowser::paint skips.
            default: return {};
        }
    }
} // namespace ZendraImages
