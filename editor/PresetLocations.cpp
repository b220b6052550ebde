#include "editor/PresetLocations.h"
#include "processor/PresetAccess.h"
#include "processor/ProductInfo.h"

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
    return documentsRoot != juce::File() ? documentsRoot
                                         : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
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
    return companyFolder (commonApplicationDataFolder())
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
    return companyFolder (userDocumentsFolder())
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
