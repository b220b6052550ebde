#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's places on disk outside the host's project: the user's
    preset folder, the factory preset folders and the user manual (installed
    machine-wide, only read) and the settings file.

    Each location is rebuilt from its two roots every time it is asked for;
    by default the roots are looked up at that moment: the user's documents
    folder (UserFolders: the XDG documents folder in the home) and the
    framework's machine-wide data folder (/opt on Linux). Where no home can
    hold the user's folders, the user preset folder and the settings file are
    juce::File(), and whyUserFolderIsUnavailable says why. Tests give fixed
    roots instead, directly or for every default-built object in a scope, so
    they never touch the real home or /opt; tests of the built module in a
    host, which cannot reach its objects, give it a home of their own and the
    factory presets' root through the environment. */
class PresetLocations final
{
public:
    /** The machine's folders, or the roots of a ScopedRoots in force when built. */
    PresetLocations();

    /** Fixed roots in place of the user's documents and the machine-wide
        application data folders. */
    PresetLocations (const juce::File& userDocumentsRoot, const juce::File& commonApplicationDataRoot);

    /** juce::File() when no home can hold it (default roots only). */
    juce::File userDocumentsFolder() const;
    juce::File commonApplicationDataFolder() const;

    /** For the user, why nothing can be saved ("Presets cannot be saved: the
        home folder is not usable (HOME is empty and ...)."); empty when the
        user's folders are available. */
    juce::String whyUserFolderIsUnavailable() const;

    /** user documents / Zendra / Presets / SolmiraHX2719: where the preset menu
        and the save browser work, and what stored preset paths are relative
        to; juce::File() without a documents folder. */
    juce::File userPresetFolder() const;

    /** common application data / Zendra / Default Presets / SolmiraHX2719 / Ver.1.0.0;
        with default roots, SOLMIRA_FACTORY_PRESET_ROOT in the environment
        replaces the machine's folder here (and in the fallback below) only. */
    juce::File factoryPresetFolder() const;

    /** common application data / Zendra / Default Presets / SolmiraHX2719 / All */
    juce::File fallbackFactoryFolder() const;

    /** user documents / Zendra / Settings / SolmiraHX2719.setting; juce::File()
        without a documents folder. */
    juce::File settingsFile() const;

    /** common application data / Zendra / User Manuals / SolmiraHX2719 Manual.pdf */
    juce::File userManualFile() const;

    /** Extension of preset files, and the preset menu's wildcard. */
    static constexpr const char* presetExtension = ".zspr";
    static constexpr const char* presetWildcard = "*.zspr";

    /** While one exists (message thread), default-built locations use its
        roots: for tests of code that builds its own locations, such as the
        editor that the processor's createEditor makes. */
    class ScopedRoots final
    {
    public:
        ScopedRoots (const juce::File& userDocumentsRoot, const juce::File& commonApplicationDataRoot);
        ~ScopedRoots();

    private:
        juce::File previousDocuments, previousCommonData;

        JUCE_DECLARE_NON_COPYABLE (ScopedRoots)
    };

private:
    juce::File companyFolder (const juce::File& root) const;

    // Empty: the user's documents folder (UserFolders), the framework's machine-wide data folder.
    juce::File documentsRoot, commonDataRoot;

    JUCE_LEAK_DETECTOR (PresetLocations)
};
