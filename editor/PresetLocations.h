#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's places on disk outside the host's project: the user's
    preset folder, the factory preset folders and the user manual (installed
    machine-wide, only read) and the settings file.

    Each location is rebuilt from its two roots every time it is asked for;
    by default the roots are the framework's special locations, looked up at
    that moment (on Linux the XDG documents folder and /opt). Tests give fixed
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

    juce::File userDocumentsFolder() const;
    juce::File commonApplicationDataFolder() const;

    /** user documents / Zendra / Presets / SolmiraHX2719: where the preset menu
        and the save browser work, and what stored preset paths are relative to. */
    juce::File userPresetFolder() const;

    /** common application data / Zendra / Default Presets / SolmiraHX2719 / Ver.1.0.0;
        with default roots, SOLMIRA_FACTORY_PRESET_ROOT in the environment
        replaces the machine's folder here (and in the fallback below) only. */
    juce::File factoryPresetFolder() const;

    /** common application data / Zendra / Default Presets / SolmiraHX2719 / All */
    juce::File fallbackFactoryFolder() const;

    /** user documents / Zendra / Settings / SolmiraHX2719.setting */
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

    // Empty: the framework's special location.
    juce::File documentsRoot, commonDataRoot;

    JUCE_LEAK_DETECTOR (PresetLocations)
};
