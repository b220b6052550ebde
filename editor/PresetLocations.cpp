#include "editor/PresetLocations.h"
#include "processor/PresetAccess.h"
#include "processor/ProductInfo.h"
#include "processor/UserFolders.h"
#include "processor/WellFormedUtf8.h"
#include <cstdlib>
#include <cstring>

namespace
{
    // The roots of the ScopedRoots in force; set and read on the message thread.
    juce::File& overriddenDocumentsRoot()
    {
        static juce::File root;
        return root;
    }

    juce::File& overriddenCommonDataRoot()
    {
        static juce::File root;
        return root;
    }

    /** The folder named by SOLMIRA_FACTORY_PRESET_ROOT, standing in for the
        machine-wide data folder as the source of the factory presets; empty
        when unset or not an absolute path. Tests that load the built module in
        a host set it, so its first opening copies their presets rather than
        the ones installed under /opt. Read once, on the message thread.

        It gives nothing to whoever sets it that the environment does not
        already give (HOME moves the user's presets, LD_PRELOAD runs code): the
        presets it names are read like any outside file, bounded and never
        trusted, and copied only where the user has no file of that name; the
        manual, which opening may run, stays the machine's. A process with
        raised privileges ignores it (secure_getenv). */
    juce::File factoryPresetRootFromEnvironment()
    {
        static const juce::File root = []
        {
           #if defined(__GLIBC__)
            const char* value = ::secure_getenv ("SOLMIRA_FACTORY_PRESET_ROOT");
           #else
            const char* value = std::getenv ("SOLMIRA_FACTORY_PRESET_ROOT");
           #endif
            // Bytes from outside: checked before a string is made of them.
            if (! WellFormedUtf8::isWellFormed (value) || value[0] != '/')
                return juce::File();
            return juce::File (juce::String::fromUTF8 (value, (int) std::strlen (value)));
        }();
        return root;
    }
} // namespace

PresetLocations::PresetLocations()
    : documentsRoot (overriddenDocumentsRoot()),
      commonDataRoot (overriddenCommonDataRoot())
{
}

PresetLocations::PresetLocations (const juce::File& userDocumentsRoot, const juce::File& commonApplicationDataRoot)
    : documentsRoot (userDocumentsRoot),
      commonDataRoot (commonApplicationDataRoot)
{
}

juce::File PresetLocations::userDocumentsFolder() const
{
    return documentsRoot != juce::File() ? documentsRoot : UserFolders::documents().folder;
}

juce::String PresetLocations::whyUserFolderIsUnavailable() const
{
    if (documentsRoot != juce::File())
        return {};
    const auto problem = UserFolders::home().problem;
    if (problem.isEmpty())
        return {};
    return "Presets cannot be saved: the home folder is not usable (" + problem + ").";
}

juce::File PresetLocations::commonApplicationDataFolder() const
{
    return commonDataRoot != juce::File() ? commonDataRoot
                                          : juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
}

juce::File PresetLocations::companyFolder (const juce::File& root) const
{
    return root.getChildFile (ProductInfo::companyName);
}

juce::File PresetLocations::userPresetFolder() const
{
    // The folder the processor's stored preset paths are relative to.
    return PresetAccess::userFolderIn (userDocumentsFolder());
}

juce::File PresetLocations::factoryPresetFolder() const
{
    const auto fromEnvironment = factoryPresetRootFromEnvironment();
    const bool useEnvironment = commonDataRoot == juce::File() && fromEnvironment != juce::File();
    return companyFolder (useEnvironment ? fromEnvironment : commonApplicationDataFolder())
        .getChildFile ("Default Presets")
        .getChildFile (ProductInfo::folderName)
        .getChildFile ("Ver.1.0.0");
}

juce::File PresetLocations::fallbackFactoryFolder() const
{
    return factoryPresetFolder().getSiblingFile ("All");
}

juce::File PresetLocations::settingsFile() const
{
    // No documents folder, no settings file: never one at the file system's root.
    const auto documents = userDocumentsFolder();
    if (documents == juce::File())
        return {};
    return companyFolder (documents)
        .getChildFile ("Settings")
        .getChildFile (juce::String (ProductInfo::folderName) + ".setting");
}

juce::File PresetLocations::userManualFile() const
{
    return companyFolder (commonApplicationDataFolder())
        .getChildFile ("User Manuals")
        .getChildFile (juce::String (ProductInfo::folderName) + " Manual.pdf");
}

//==============================================================================
PresetLocations::ScopedRoots::ScopedRoots (const juce::File& userDocumentsRoot, const juce::File& commonApplicationDataRoot)
    : previousDocuments (overriddenDocumentsRoot()),
      previousCommonData (overriddenCommonDataRoot())
{
    overriddenDocumentsRoot() = userDocumentsRoot;
    overriddenCommonDataRoot() = commonApplicationDataRoot;
}

PresetLocations::ScopedRoots::~ScopedRoots()
{
    overriddenDocumentsRoot() = previousDocuments;
    overriddenCommonDataRoot() = previousCommonData;
}
