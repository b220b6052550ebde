#pragma once

#include "engines/ParameterTable.h"
#include <juce_core/juce_core.h>
#include <atomic>

class ProgramBank;

/** One of the twelve programs: two sets (A and B) of the seven normalised
    parameter values, the preset file each set came from, and which set is live.

    The live set is written by parameter changes on whichever thread makes them
    (the audio thread for host automation), while the editor and the state
    calls read it, so the values and the set index are atomics (relaxed: each
    value stands alone). The preset paths are rewritten by a restore on the
    host's thread while the editor reads them, so only the bank's locked
    accessors touch them (ProgramBank). */
struct Program
{
    static constexpr int numSets = 2;
    static constexpr int numValues = ParameterTable::numHostParameters;

    std::atomic<int> activeChannel { 0 };
    std::atomic<float> values[numSets][numValues] {};

    int getActiveChannel() const noexcept { return activeChannel.load (std::memory_order_relaxed); }
    /** A set index from outside (a document, the editor) is kept to A or B. */
    void setActiveChannel (int set) noexcept { activeChannel.store (juce::jlimit (0, numSets - 1, set), std::memory_order_relaxed); }

    float getValue (int set, int index) const noexcept { return values[set][index].load (std::memory_order_relaxed); }
    void setValue (int set, int index, float v) noexcept { values[set][index].store (v, std::memory_order_relaxed); }

private:
    friend class ProgramBank;
    juce::String presetPath[numSets];
};
