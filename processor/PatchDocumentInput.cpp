#include "processor/PatchDocumentInput.h"
#include "processor/PatchDocumentStructure.h"
#include "processor/WellFormedUtf8.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    bool startsWithIgnoringCase (const char* s, size_t available, const char* lowerCasePrefix) noexcept
    {
        for (size_t k = 0; lowerCasePrefix[k] != 0; ++k)
            if (k >= available || std::tolower ((unsigned char) s[k]) != lowerCasePrefix[k])
                return false;
        return true;
    }

    // The framework's number reader keeps a number's exponent in an int and
    // overflows it on a long run of exponent digits. Such a number is no value
    // a document can mean (far outside any range, or 0).
    bool hasOversizedExponent (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        if (*p == '-' || *p == '+')
            ++p;

        for (bool point = false;; ++p)
        {
            if (juce::CharacterFunctions::isDigit (*p))
                continue;
            if (*p == '.' && ! point)
            {
                point = true;
                continue;
            }
            break;
        }

        if (*p != 'e' && *p != 'E')
            return false;
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        while (*p == '0')
            ++p;

        for (int digits = 0; juce::CharacterFunctions::isDigit (*p); ++p)
            if (++digits > 8)
                return true;

        return false;
    }

    // Tag of the framework's XML state block (juce::AudioProcessor::copyXmlToBinary).
    constexpr juce::uint32 stateBlockTag = 0x21324356;

    // The names our documents carry, as our writers write them: the patch
    // document's and the editor's settings file's. Every other name reaches
    // the parser as the stand-in, which no reader takes for one of these.
    constexpr const char* knownTags[] = { "zendraPatch", "DeviceName", "Properties", "Preset", "Channel", "Value",
                                          "zendraPluginProperty", "PresetProperties" };
    constexpr const char* knownAttributes[] = { "version", "deviceProductID", "deviceVersion", "presetVersion",
                                                "activePreset", "activeChannel", "preset", "channel", "presetPath",
                                                "property", "type", "v100Copied" };

    bool sameName (const char* name, size_t length, const char* known, bool ignoringCase) noexcept
    {
        if (std::strlen (known) != length)
            return false;
        for (size_t k = 0; k < length; ++k)
            if (ignoringCase ? std::tolower ((unsigned char) name[k]) != std::tolower ((unsigned char) known[k]) : name[k] != known[k])
                return false;
        return true;
    }

    // The framework compares tags ignoring case, attribute names exactly.
    const char* nameToKeep (const char* name, const PatchDocumentStructure::Name& found) noexcept
    {
        if (found.isTag)
        {
            for (const char* known : knownTags)
                if (sameName (name, found.length, known, true))
                    return known;
            return PatchDocumentInput::unknownTag;
        }

        for (const char* known : knownAttributes)
            if (sameName (name, found.length, known, false))
                return known;
        return PatchDocumentInput::unknownAttribute;
    }

    // The text's length up to its first zero when it is safe to parse (see
    // PatchDocumentInput.h), with its names added to names when given; -1 otherwise.
    std::ptrdiff_t safeLength (const char* utf8, size_t numBytes, std::vector<PatchDocumentStructure::Name>* names)
    {
        if (utf8 == nullptr)
            return -1;

        // Only as far as the cap plus one byte is looked at: a longer text is refused.
        const auto* bytes = reinterpret_cast<const unsigned char*> (utf8);
        const size_t n = (size_t) (std::find (bytes, bytes + std::min (numBytes, PatchDocumentInput::maxDocumentBytes + 1), 0) - bytes);
        if (n > PatchDocumentInput::maxDocumentBytes)
            return -1;

        int markup = 0;

        for (size_t i = 0; i < n;)
        {
            if (bytes[i] >= 0x80)
            {
                const size_t length = WellFormedUtf8::sequenceLength (bytes + i, n - i);
                if (length == 0)
                    return -1;
                i += length;
                continue;
            }

            if (bytes[i] == '<')
            {
                // A processing instruction after the first markup, followed by
                // text, sends the parser round in an endless loop; ours have
                // none but the XML declaration at the start.
                const bool laterInstruction = markup > 0 && i + 1 < n && bytes[i + 1] == '?';
                if (++markup > PatchDocumentInput::maxMarkupCharacters || laterInstruction || startsWithIgnoringCase (utf8 + i, n - i, "<!doctype"))
                    return -1;
            }
            else if (bytes[i] == '&' && i + 1 < n && bytes[i + 1] == '#')
            {
                if (PatchDocumentStructure::characterReferenceLength (utf8 + i + 2, n - i - 2) == 0)
                    return -1;
            }

            ++i;
        }

        return PatchDocumentStructure::isBoundedTree (utf8, n, names) ? (std::ptrdiff_t) n : -1;
    }

    /** Checks numBytes of text and parses them with every name replaced
        by the one to keep; null when they are not safe to parse. */
    std::unique_ptr<juce::XmlElement> parseChecked (const char* utf8, size_t numBytes)
    {
        std::vector<PatchDocumentStructure::Name> names;
        names.reserve ((size_t) (PatchDocumentInput::maxMarkupCharacters + PatchDocumentInput::maxAttributes));
        const auto length = safeLength (utf8, numBytes, &names);
        if (length < 0)
            return {};

        const auto n = (size_t) length;
        juce::MemoryOutputStream text (n + 1);
        size_t from = 0;
        for (const auto& found : names)
        {
            text.write (utf8 + from, found.start - from);
            text << nameToKeep (utf8 + found.start, found);
            from = found.start + found.length;
        }
        text.write (utf8 + from, n - from);

        return juce::parseXML (text.toUTF8());
    }
} // namespace

bool PatchDocumentInput::isSafeToParse (const char* utf8, size_t numBytes) noexcept
{
    return safeLength (utf8, numBytes, nullptr) >= 0;
}

std::unique_ptr<juce::XmlElement> PatchDocumentInput::parseText (const juce::String& text)
{
    return parseChecked (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> PatchDocumentInput::parseBytes (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    return parseChecked (static_cast<const char*> (data), numBytes);
}

std::unique_ptr<juce::XmlElement> PatchDocumentInput::parseStateBlock (const void* data, int sizeInBytes)
{
    // The framework's own checks first, so exactly the text it would parse is examined.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != stateBlockTag)
        return {};

    const auto stringLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (stringLength <= 0)
        return {};

    // The text the framework's reader (getXmlFromBinary) would parse.
    return parseChecked (static_cast<const char*> (data) + 8, (size_t) juce::jmin (sizeInBytes - 8, stringLength));
}

int PatchDocumentInput::readInteger (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (juce::int64) (*p - '0'));

    const juce::int64 value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

double PatchDocumentInput::readDouble (const juce::String& text) noexcept
{
    return hasOversizedExponent (text) ? 0.0 : text.getDoubleValue();
}

float PatchDocumentInput::readNumber (const juce::String& text) noexcept
{
    const double number = readDouble (text);
    if (! std::isfinite (number))
        return 0.0f;

    constexpr double largest = std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, number);
}
