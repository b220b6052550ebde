#pragma once

#include <juce_core/juce_core.h>

/** The names of the "zendraPatch" document and how its readers find an item.

    Our writers put every element and attribute at a fixed place. A reader
    takes the item at its place when it carries the name written there (so
    every document we write reads as it always has), and otherwise looks it
    up by its name, or takes it as missing: a newer version's additions,
    wherever they stand, are never read as one of ours. Tags are compared
    ignoring case, as the framework's parser compares them; attribute names
    exactly. */
namespace PatchDocumentFormat
{
    constexpr const char* rootTag = "zendraPatch";
    constexpr const char* propertiesTag = "Properties";
    constexpr const char* presetTag = "Preset";
    constexpr const char* channelTag = "Channel";
    constexpr const char* valueTag = "Value";

    /** An attribute the readers take, and its place on its element as written. */
    struct Attribute
    {
        const char* name;
        int position;
    };

    /** The attributes the readers take. */
    namespace Attributes
    {
        // On "Properties": the three every form starts with, then the form's own.
        constexpr Attribute productIdentifier { "deviceProductID", 0 };
        constexpr Attribute presetVersion { "presetVersion", 2 };
        constexpr Attribute activePreset { "activePreset", 3 };  // host state
        constexpr Attribute chunkActiveSet { "activeChannel", 3 }; // program chunk
        // On "Preset", "Channel" and "Value".
        constexpr Attribute programActiveSet { "activeChannel", 1 };
        constexpr Attribute presetPath { "presetPath", 1 };
        constexpr Attribute property { "property", 0 };
    } // namespace Attributes

    inline bool hasTag (const juce::XmlElement& element, const char* tag)
    {
        return element.getTagName().equalsIgnoreCase (tag);
    }

    /** The attribute's value: the one at its place when it carries the name
        there, else the first of that name; empty when the element has none. */
    inline const juce::String& attributeValue (const juce::XmlElement& element, Attribute attribute)
    {
        if (element.getAttributeName (attribute.position) == attribute.name)
            return element.getAttributeValue (attribute.position);
        return element.getStringAttribute (attribute.name);
    }
} // namespace PatchDocumentFormat
