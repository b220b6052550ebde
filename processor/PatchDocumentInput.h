#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Turning bytes from outside (host projects, preset files) into patch
    documents and document text into numbers, without trusting either.

    The framework's XML parser recurses once per nesting level, both when it
    reads a tree and when it frees one, and expands the entities of a document
    type definition recursively without limit; parts of its string handling
    also assume valid UTF-8, and a processing instruction inside an element
    followed by text makes it loop for ever. Its time also grows with the
    square of some inputs: an attribute value is rebuilt whole for every
    reference in it, and every new attribute or tag name is inserted into one
    sorted pool of names. So text is handed to it only when it is valid UTF-8
    within a size cap, carries no document type definition, no processing
    instruction but one that opens the text and no reference but the five
    named ones and characters, and is a well-formed tree of bounded depth,
    markup, name length, attribute count and attribute length. Everything after the root
    element's end is left to the encoding and markup checks, as the parser
    never reads it. Our own documents always pass: a host state holds about
    420 '<', 413 attributes and five levels. */
namespace PatchDocumentInput
{
    /** Most bytes of text a document may have: presets and states hold a few KB. */
    constexpr size_t maxDocumentBytes = (size_t) 1 << 20;

    /** Most '<' a document may contain (comments and character data included). */
    constexpr int maxMarkupCharacters = 2048;

    /** Deepest nesting of elements; the parser recurses once per level. */
    constexpr int maxNestingDepth = 16;

    /** Longest tag or attribute name: each new one is looked up in, and
        added to, the framework's sorted pool of names. */
    constexpr size_t maxNameBytes = 64;

    /** Most attributes on one element, and in the whole document. */
    constexpr int maxAttributesPerElement = 32;
    constexpr int maxAttributes = 1024;

    /** Longest attribute value as written: a stored preset path of the
        longest a file system allows (4096 bytes), every byte escaped. */
    constexpr size_t maxAttributeValueBytes = 32768;

    /** Most references ("&amp;", "&#233;") in all attribute values together:
        our writer escapes every character beyond ASCII, so the 24 preset
        paths of a host state, each of 4096 bytes of three-byte characters,
        need 32760. */
    constexpr int maxAttributeReferences = 32768;

    /** Most of each attribute value's references times its length, summed:
        the parser copies the value read so far once per reference. Those 24
        paths take 24 * 1365 * 10920 bytes (about 358 million). */
    constexpr size_t maxAttributeReferenceCost = (size_t) 3 << 27;

    /** True when numBytes of UTF-8 may be parsed (see above). The text ends at
        its first zero byte, as a string made from it would. */
    bool isSafeToParse (const char* utf8, size_t numBytes) noexcept;

    /** Parses text as an XML document; null when it is not one or is not safe to parse. */
    std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

    /** The same for raw bytes of UTF-8, such as a preset file's contents. */
    std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t numBytes);

    /** The document inside the framework's state block (juce::AudioProcessor::
        copyXmlToBinary), read as getXmlFromBinary reads it; null when the block
        is not one or its text is not safe to parse. */
    std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

    /** An attribute's integer, read as the standard atoi reads it (leading
        white space, optional sign, digits up to the first non-digit, none
        giving 0), limited to the int range instead of overflowing. */
    int readInteger (const juce::String& text) noexcept;

    /** A number read as juce::String::getDoubleValue reads it (so "nan" and
        "inf" read as such), except that a number with more than eight
        significant exponent digits, which that reader cannot hold, reads as 0. */
    double readDouble (const juce::String& text) noexcept;

    /** A value text's number: readDouble converted to single precision.
        Anything that is not a finite number ("nan", "inf", "1e999") reads as 0,
        like text that is no number, and a finite number beyond single precision
        is limited to its largest value. */
    float readNumber (const juce::String& text) noexcept;
} // namespace PatchDocumentInput
