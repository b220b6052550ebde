#pragma once

#include "processor/PatchDocumentInput.h"
#include <juce_core/juce_core.h>
#include <string>
#include <vector>

/** Worst-case documents for the guarded parser, each built as large as its
    kind allows within the bounds of PatchDocumentInput.h (or just past one),
    shared by the tests that assert their outcome, the parse benchmark that
    times them and the fuzzer's seeds. */
namespace HostileDocuments
{
    constexpr size_t cap = PatchDocumentInput::maxDocumentBytes;

    inline std::string repeated (const std::string& unit, size_t times)
    {
        std::string text;
        text.reserve (unit.size() * times);
        for (size_t k = 0; k < times; ++k)
            text += unit;
        return text;
    }

    /** Repeats of unit that fit in `bytes`, less room for what surrounds them. */
    inline size_t repeatsWithin (size_t bytes, const std::string& unit, size_t room = 256)
    {
        return (bytes - room) / unit.size();
    }

    /** A host state of our form whose 24 "Channel" elements carry the given
        escaped preset path (the first one only, or every one). */
    inline std::string hostStateWithPaths (const std::string& escapedPath, bool everyChannel)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<zendraPatch version=\"1.0\"><DeviceName>Solmira HX2719</DeviceName>"
                           "<Properties deviceProductID=\"x\" deviceVersion=\"1.1.0\" presetVersion=\"1.0\" activePreset=\"0\">";
        for (int program = 0; program < 12; ++program)
        {
            text += "<Preset preset=\"" + std::to_string (program) + "\" activeChannel=\"0\">";
            for (int set = 0; set < 2; ++set)
            {
                const bool carries = everyChannel || (program == 0 && set == 0);
                text += "<Channel channel=\"" + std::to_string (set) + "\" presetPath=\"" + (carries ? escapedPath : "Init.zspr") + "\">"
                        + "<Value property=\"reverb\" type=\"number\">0.50000</Value></Channel>";
            }
            text += "</Preset>";
        }
        return text + "</Properties></zendraPatch>";
    }

    /** An element holding `count` attributes with distinct names of about
        nameLength bytes (salt, then 'n's, then numbers). */
    inline std::string element (size_t count, size_t nameLength, size_t index, const std::string& salt = {})
    {
        const std::string prefix = salt + std::string (nameLength - std::min (nameLength, salt.size()), 'n');
        std::string text = "<e" + std::to_string (index);
        for (size_t k = 0; k < count; ++k)
            text += " " + prefix + std::to_string (index) + "_" + std::to_string (k) + "=\"\"";
        return text + "/>";
    }

    inline std::string nested (size_t depth)
    {
        return repeated ("<a>", depth) + repeated ("</a>", depth);
    }

    inline std::string rootWith (const std::string& inside)
    {
        return "<zendraPatch version=\"1.0\">" + inside + "</zendraPatch>";
    }

    /** text followed by white space up to `bytes` in all. */
    inline std::string padded (std::string text, size_t bytes)
    {
        text.resize (bytes, ' ');
        return text;
    }

    /** The framework's state block around text: tag, length, text, zero. */
    inline juce::MemoryBlock stateBlock (const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size() + 1);
        out.write (text.data(), text.size());
        out.writeByte (0);
        out.flush();
        return block;
    }

    /** As many attributes as a document may hold (the root's "version" one
        of them), on elements as full as they may be, with names as long as
        they may be; a new salt gives names the framework has not pooled yet. */
    inline std::string attributesAtLimit (const std::string& salt = {})
    {
        using namespace PatchDocumentInput;
        const size_t perElement = (size_t) maxAttributesPerElement;
        const size_t elements = (size_t) maxAttributes / perElement;
        std::string text;
        for (size_t index = 0; index < elements; ++index)
            text += element (index + 1 < elements ? perElement : perElement - 1, maxNameBytes - 8, index, salt);
        return rootWith (text);
    }

    struct Case
    {
        std::string name;
        std::string text;
        bool accepted; // parsed (true) or refused before the framework's parser sees it
    };

    /** The table: every kind of input whose parse grows faster than its size,
        or recurses with it, at the largest size it may take. */
    inline std::vector<Case> worstCases()
    {
        using namespace PatchDocumentInput;
        const std::string amp = "a&amp;";
        const size_t pathReferences = (size_t) maxAttributeReferences / 24; // in each of the 24 channels
        const auto allAttributes = attributesAtLimit();

        // Values of the longest length ending in references, as many as the
        // cost allows in 24 of them: every reference copies nearly the whole
        // value (its length once read: each "&amp;" is one byte of it).
        size_t costlyReferences = 0;
        while (24 * (costlyReferences + 1) * (maxAttributeValueBytes - 4 * (costlyReferences + 1)) <= maxAttributeReferenceCost)
            ++costlyReferences;
        auto costly = [] (size_t references) {
            const auto tail = repeated ("&amp;", references);
            return std::string (maxAttributeValueBytes - tail.size(), 'p') + tail;
        };

        return {
            { "preset path of 100000 escaped ampersands", hostStateWithPaths (repeated (amp, 100000), false), false },
            { "preset path of escaped ampersands at the length limit",
              hostStateWithPaths (repeated (amp, maxAttributeValueBytes / amp.size()), false), true },
            { "every preset path escaped to the reference limit", hostStateWithPaths (repeated ("&amp;", pathReferences), true), true },
            { "every preset path one reference past it", hostStateWithPaths (repeated ("&amp;", pathReferences + 1), true), false },
            { "every preset path 4095 bytes of escaped three-byte characters", hostStateWithPaths (repeated ("&#12354;", 1365), true), true },
            { "every preset path long, then escaped to the cost limit", hostStateWithPaths (costly (costlyReferences), true), true },
            { "every preset path one reference past the cost limit", hostStateWithPaths (costly (costlyReferences + 1), true), false },
            { "text references to the size cap", rootWith ("<Value>" + repeated ("&amp;", repeatsWithin (cap, "&amp;")) + "</Value>"), true },
            { "character references to the size cap", rootWith ("<Value>" + repeated ("&#233;", repeatsWithin (cap, "&#233;")) + "</Value>"), true },
            { "attributes on one element to the size cap", rootWith (element (repeatsWithin (cap, " n0_100000=\"\""), 1, 0)), false },
            { "long attribute names to the attribute limit", allAttributes, true },
            { "one attribute past the attribute limit", allAttributes.substr (0, allAttributes.size() - 14) + "<f g=\"\"/></zendraPatch>", false },
            { "a name one byte past the name limit", rootWith (element (1, maxNameBytes - 2, 0)), false },
            { "elements to the markup limit", rootWith (repeated ("<b/>", (size_t) maxMarkupCharacters - 2)), true },
            { "nesting at the depth limit", nested ((size_t) maxNestingDepth), true },
            { "nesting one level past the depth limit", nested ((size_t) maxNestingDepth + 1), false },
            { "nesting 2047 deep", nested (2047), false },
            { "comment to the size cap", rootWith ("<!--" + std::string (cap - 64, '-').replace (0, 1, "x") + "x-->"), true },
            { "text to the size cap", rootWith (std::string (cap - 64, 'x')), true },
            { "text one byte past the size cap", padded (rootWith (std::string (cap - 64, 'x')), cap + 1), false },
            { "entity expansion (billion laughs)",
              "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>" + rootWith ("&b;"), false },
        };
    }
} // namespace HostileDocuments
