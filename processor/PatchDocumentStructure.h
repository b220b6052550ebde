#pragma once

#include <cstddef>
#include <vector>

/** The shape checks behind PatchDocumentInput::isSafeToParse: one pass over
    the text, in time linear in its length and constant stack, that accepts a
    well-formed element tree within the bounds of PatchDocumentInput.h. */
namespace PatchDocumentStructure
{
    /** Length of the character reference whose text after "&#" starts at s,
        up to and including its ';', when it names a character (not 0, not a
        surrogate, at most U+10FFFF, within the parser's digit limits); 0 otherwise. */
    size_t characterReferenceLength (const char* s, size_t available) noexcept;

    /** Where a start tag's or an attribute's name stands in the text. */
    struct Name
    {
        size_t start;
        size_t length;
        bool isTag;
    };

    /** True when the n bytes of text (already known to be valid UTF-8 with
        no zero byte) open with an optional leading processing instruction,
        comments and white space, followed by one element whose nesting,
        attributes, attribute values and references stay within the bounds:
        names of ASCII name characters (at most maxNameBytes), attribute values in quotes without '<',
        comments and character data closed, close tags of the plain form, and
        only the five named references or character references. What follows
        the root element is not examined. When names is given, the names of
        start tags and attributes are added to it in document order. */
    bool isBoundedTree (const char* text, size_t n, std::vector<Name>* names = nullptr);
} // namespace PatchDocumentStructure
