#pragma once

#include <cstddef>

/** Strict UTF-8 checks for bytes that come from outside: file and folder
    names, the environment, file contents. JUCE 7.0.5's UTF-8 string
    constructor sizes a string by the characters it decodes and then copies
    every byte, so a malformed sequence (an overlong zero, a stray
    continuation byte) overruns the heap; nothing may reach it unchecked.
    Plain C++ with no framework header, so the framework's corrected sources
    built with the project use the same rule. */
namespace WellFormedUtf8
{
    /** Length of the well-formed sequence at s (RFC 3629: no overlong forms,
        no surrogates, nothing above U+10FFFF), or 0 when there is none. */
    inline std::size_t sequenceLength (const unsigned char* s, std::size_t available) noexcept
    {
        if (available == 0)
            return 0;

        const unsigned char lead = s[0];
        if (lead < 0x80)
            return 1;

        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xbf; // range of the second byte

        if (lead >= 0xc2 && lead <= 0xdf)
        {
            length = 2;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : low;
            high = lead == 0xed ? 0x9f : high;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : low;
            high = lead == 0xf4 ? 0x8f : high;
        }

        if (length == 0 || available < length || s[1] < low || s[1] > high)
            return 0;

        for (std::size_t k = 2; k < length; ++k)
            if (s[k] < 0x80 || s[k] > 0xbf)
                return 0;

        return length;
    }

    /** True when the first numBytes bytes are well-formed UTF-8 without a zero
        byte (a name or path that a zero would cut short is no name). */
    inline bool isWellFormed (const char* bytes, std::size_t numBytes) noexcept
    {
        if (bytes == nullptr)
            return false;

        const auto* s = reinterpret_cast<const unsigned char*> (bytes);
        for (std::size_t i = 0; i < numBytes;)
        {
            if (s[i] == 0)
                return false;

            const auto length = sequenceLength (s + i, numBytes - i);
            if (length == 0)
                return false;
            i += length;
        }
        return true;
    }

    /** The same for a zero-terminated text, such as a directory entry's name
        or an environment variable; a null pointer is not well-formed. */
    inline bool isWellFormed (const char* text) noexcept
    {
        if (text == nullptr)
            return false;

        std::size_t n = 0;
        while (text[n] != 0)
            ++n;
        return isWellFormed (text, n);
    }
} // namespace WellFormedUtf8
