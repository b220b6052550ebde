#pragma once

#include <juce_core/juce_core.h>
#include <cstddef>
#include <cstdint>

namespace FuzzInput
{
    /** The bytes as the text of a framework state block (tag, length, text, zero). */
    inline juce::MemoryBlock asStateBlock (const uint8_t* data, size_t size)
    {
        juce::MemoryBlock block;
        {
            juce::MemoryOutputStream out (block, false);
            out.writeInt (0x21324356);
            out.writeInt ((int) size);
            out.write (data, size);
            out.writeByte (0);
        }
        return block;
    }
} // namespace FuzzInput
