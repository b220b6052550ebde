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
    reference in it. And every tag and attribute name it reads stays in the
    framework's process-wide pool of names, which only grows between its
    clean-ups (a restore that pays for one waits about a second). So text is
    handed to it only when it is valid UTF-8 within a size cap, carries no
    document type definition, no processing instruction but one that opens
    the text and no reference but the five named ones and characters, and is
    a well-formed tree of bounded depth, markup, name length, attribute count
    and attribute length; and every name the product does not read is first
    replaced by a name of its own (unknownTag, unknownAttribute), so that no
    document can add a name to the pool. The readers skip elements and
    attributes they do not know wherever they stand (PatchDocumentFormat.h),
    so a document of a newer version reads as before. Everything after the root element's end is left to the
    encoding and markup checks, as the parser never reads it.

    Everything our writers write passes: a host state holds about 420 '<',
    413 attributes and five levels, and its only outside text is its 24
    stored preset paths, which the processor keeps to maxStoredPathBytes. The
    caps below are sized from those paths written as our writer escapes them. */
namespace PatchDocumentInput
{
    /** Longest stored preset path the processor holds, in bytes of UTF-8:
        the longest path a file system takes (Linux's PATH_MAX), so a longer
        one names no file anywhere. */
    constexpr size_t maxStoredPathBytes = 4096;

    /** Preset paths in the largest document we write: the host state's
        twelve programs, each with sets A and B. */
    constexpr int maxStoredPaths = 24;

    /** Most bytes of text a document may have: presets and states hold a few
        KB, a host state with every path at its longest about 620 KB. */
    constexpr size_t maxDocumentBytes = (size_t) 1 << 20;

    /** Most '<' a document may contain (comments and character data included). */
    constexpr int maxMarkupCharacters = 2048;

    /** Deepest nesting of elements; the parser recurses once per level. */
    constexpr int maxNestingDepth = 16;

    /** Longest tag or attribute name. */
    constexpr size_t maxNameBytes = 64;

    /** Most attributes on one element, and in the whole document. */
    constexpr int maxAttributesPerElement = 32;
    constexpr int maxAttributes = 1024;

    /** Longest attribute value as written: our writer writes a byte of a
        path as at most six ("&quot;"). */
    constexpr size_t maxAttributeValueBytes = 32768;
    static_assert (maxStoredPathBytes * 6 <= maxAttributeValueBytes);

    /** Most references ("&amp;", "&#233;") in all attribute values together:
        our writer escapes at most every byte of every path. */
    constexpr int maxAttributeReferences = maxStoredPaths * (int) maxStoredPathBytes;

    /** Most of each attribute value's references times its length once read
        (references replaced by what they stand for), summed: the parser
        copies the value read so far once per reference. The paths take at
        most 24 * 4096 * 4096 (about 400 million); the parser copies a
        quarter of that or less. */
    constexpr size_t maxAttributeReferenceCost = (size_t) maxStoredPaths * maxStoredPathBytes * maxStoredPathBytes;

    /** The names that stand in for every tag and attribute name that the
        product never reads. */
    constexpr const char* unknownTag = "unknown";
    constexpr const char* unknownAttribute = "unknown";

    /** True when numBytes of UTF-8 may be parsed (see above). The text ends at
        its first zero byte, as a string made from it would. */
    bool isSafeToParse (const char* utf8, size_t numBytes) noexcept;

    /** Parses text as an XML document; null when it is not one or is not safe
        to parse. Tags that differ from a name the product reads only in case
        (the framework compares tags so) come out as that name; tags and
        attributes the product never reads come out as unknownTag and
        unknownAttribute. */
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
