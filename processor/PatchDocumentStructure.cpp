#include "processor/PatchDocumentStructure.h"
#include "processor/PatchDocumentInput.h"
#include <cstring>

namespace
{
    using namespace PatchDocumentInput;

    bool isHexDigit (char c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    int hexValue (char c) noexcept
    {
        return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    }

    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    // The parser's name characters among ASCII (letters, digits, "_-:."). Our
    // names are ASCII; beyond it the parser asks the host's locale, and in the
    // plain one refuses the document.
    bool isNameByte (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    size_t utf8Length (juce::uint32 code) noexcept
    {
        return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }

    /** A character reference's text after "&#": its length up to and
        including ';' (0 when it names no character) and the character. */
    struct CharacterReference
    {
        size_t length = 0;
        juce::uint32 code = 0;
    };

    CharacterReference readCharacterReference (const char* s, size_t available) noexcept
    {
        const bool hex = available > 0 && (s[0] == 'x' || s[0] == 'X');
        const size_t first = hex ? 1 : 0;
        const size_t maxDigits = hex ? 8 : 12; // the parser's own limits
        juce::uint32 code = 0;
        size_t i = first;

        for (; i < available && s[i] != ';'; ++i)
        {
            const char c = s[i];
            if (i - first >= maxDigits || (hex ? ! isHexDigit (c) : (c < '0' || c > '9')))
                return {};

            code = juce::jmin<juce::uint32> (code * (hex ? 16u : 10u) + (juce::uint32) hexValue (c), 0x110000u);
        }

        const bool valid = i < available && i > first && code != 0 && code < 0x110000u && (code < 0xd800u || code > 0xdfffu);
        return valid ? CharacterReference { i + 1, code } : CharacterReference {};
    }

    bool equalsIgnoringCase (const char* s, size_t available, const char* lowerCase) noexcept
    {
        const size_t length = std::strlen (lowerCase);
        if (available < length)
            return false;
        for (size_t k = 0; k < length; ++k)
            if ((s[k] >= 'A' && s[k] <= 'Z' ? (char) (s[k] | 0x20) : s[k]) != lowerCase[k])
                return false;
        return true;
    }

    /** A cursor over the text that walks the tree one item at a time. */
    class Scanner
    {
    public:
        Scanner (const char* textToScan, size_t length, std::vector<PatchDocumentStructure::Name>* namesFound) noexcept
            : s (textToScan), n (length), names (namesFound)
        {
        }

        bool scan()
        {
            skipSpace();
            if (startsWith ("<?") && ! skipPast (2, "?>"))
                return false;

            for (;;)
            {
                skipSpace();
                if (! startsWith ("<!--"))
                    break;
                if (! skipPast (4, "-->"))
                    return false;
            }

            if (! startsWith ("<") || ! openTag())
                return false;

            while (depth > 0 && ! endedInMarkup)
            {
                if (i >= n)
                    return false; // the root never closes
                if (s[i] == '&')
                {
                    size_t unused = 0;
                    if (! reference (false, unused))
                        return false;
                }
                else if (s[i] != '<')
                {
                    ++i;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast (9, "]]>"))
                        return false;
                }
                else if (startsWith ("</"))
                {
                    i += 2;
                    const bool named = name();
                    skipSpace();
                    if (i >= n)
                        return true; // the parser closes every open element at a cut close tag
                    if (! named || s[i] != '>')
                        return false;
                    ++i;
                    --depth;
                }
                else if (! openTag())
                {
                    return false;
                }
            }

            return true;
        }

    private:
        bool startsWith (const char* literal) const noexcept
        {
            const size_t length = std::strlen (literal);
            return n - i >= length && std::memcmp (s + i, literal, length) == 0;
        }

        void skipSpace() noexcept
        {
            while (i < n && isSpace (s[i]))
                ++i;
        }

        // Moves past the closing literal of an item whose opening is `opening` bytes long.
        bool skipPast (size_t opening, const char* closing) noexcept
        {
            const size_t length = std::strlen (closing);
            for (size_t k = i + opening; k + length <= n; ++k)
            {
                if (std::memcmp (s + k, closing, length) == 0)
                {
                    i = k + length;
                    return true;
                }
            }
            return false;
        }

        bool name() noexcept
        {
            const size_t start = i;
            while (i < n && isNameByte (s[i]))
                ++i;
            return i > start && i - start <= maxNameBytes;
        }

        // A start tag's or an attribute's name, which the parser keeps.
        bool keptName (bool tag)
        {
            const size_t start = i;
            if (! name())
                return false;
            if (names != nullptr)
                names->push_back ({ start, i - start, tag });
            return true;
        }

        // At '&': the five named references (the parser takes them in any
        // case) and character references; anything else the parser would
        // read as an unknown entity, or as markup. In an attribute value, the
        // bytes it stands for are added to decodedBytes.
        bool reference (bool inAttribute, size_t& decodedBytes) noexcept
        {
            size_t length = 0;
            const char* after = s + i + 1;
            const size_t available = n - i - 1;

            if (available > 0 && after[0] == '#')
            {
                const auto number = readCharacterReference (after + 1, available - 1);
                length = number.length > 0 ? number.length + 2 : 0;
                decodedBytes += utf8Length (number.code);
            }
            else
            {
                for (const char* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
                    if (equalsIgnoringCase (after, available, named))
                        length = std::strlen (named) + 1;
                decodedBytes += 1;
            }

            if (length == 0 || (inAttribute && ++attributeReferences > maxAttributeReferences))
                return false;
            i += length;
            return true;
        }

        // At '<' of an element's start tag: its name and attributes, then one
        // level deeper unless the tag closes itself.
        bool openTag()
        {
            ++i;
            if (! keptName (true))
                return false;

            for (int count = 0;; ++count)
            {
                skipSpace();
                if (i >= n)
                {
                    // Cut between attributes: the parser keeps the element as
                    // it stands and reads no further.
                    endedInMarkup = true;
                    return true;
                }
                if (startsWith ("/>"))
                {
                    i += 2;
                    return true;
                }
                if (startsWith (">"))
                {
                    ++i;
                    return ++depth <= maxNestingDepth;
                }
                if (count >= maxAttributesPerElement || ++attributes > maxAttributes || ! attribute())
                    return false;
                if (endedInMarkup)
                    return true;
            }
        }

        bool attribute()
        {
            if (! keptName (false))
                return false;
            skipSpace();
            if (! startsWith ("="))
                return false;
            ++i;
            skipSpace();
            if (i >= n)
            {
                endedInMarkup = true; // cut after '=': as above
                return true;
            }
            if (s[i] != '"' && s[i] != '\'')
                return false;

            const char quote = s[i++];
            const size_t start = i;
            const int referencesBefore = attributeReferences;
            size_t decodedBytes = 0; // the value's length once its references are read
            if (i >= n)
            {
                endedInMarkup = true; // cut right after the opening quote: the parser reads an empty value and stops
                return true;
            }
            while (i < n && s[i] != quote)
            {
                if (s[i] == '<' || i - start >= maxAttributeValueBytes)
                    return false;
                if (s[i] == '&')
                {
                    if (! reference (true, decodedBytes))
                        return false;
                }
                else
                {
                    ++i;
                    ++decodedBytes;
                }
            }

            if (i >= n || i - start > maxAttributeValueBytes)
                return false;
            referenceCost += (size_t) (attributeReferences - referencesBefore) * decodedBytes;
            ++i;
            return referenceCost <= maxAttributeReferenceCost;
        }

        const char* s;
        size_t n;
        std::vector<PatchDocumentStructure::Name>* names;
        size_t i = 0;
        int depth = 0;
        int attributes = 0;
        int attributeReferences = 0;
        size_t referenceCost = 0;
        bool endedInMarkup = false; // the text ended inside a start tag, where the parser stops quietly
    };
} // namespace

size_t PatchDocumentStructure::characterReferenceLength (const char* s, size_t available) noexcept
{
    return readCharacterReference (s, available).length;
}

bool PatchDocumentStructure::isBoundedTree (const char* text, size_t n, std::vector<Name>* names)
{
    return text != nullptr && Scanner (text, n, names).scan();
}
