#pragma once

#include <array>
#include <cstddef>

/** Every fact about the effect's parameters, stated once: the seven host
    parameters (identifier, name, range, default and the engine slot each
    feeds), the six engine parameters, and the five reverb types in engine
    order. Free of JUCE, so that the engines, the processor, the editor, the
    tools, the benchmarks (the peer benchmark too, which links no code of
    ours) and the tests all read it.

    The identifiers, the names and the type names are what hosts' projects
    and preset files store: they never change. */

/** Host parameter indices, in the order the host sees them. The processor
    derives from this, so its callers keep naming them Processor::toneIndex. */
struct HostParameterIndices
{
    enum HostParameter : int
    {
        onBypassIndex = 0,
        reverbTypeIndex,
        stereoOnIndex,
        reverbIndex,
        toneIndex,
        wetLevelIndex,
        dryLevelIndex
    };

    static constexpr int numHostParameters = dryLevelIndex + 1;
};

namespace ParameterTable
{
    using HostParameter = HostParameterIndices::HostParameter;
    constexpr int numHostParameters = HostParameterIndices::numHostParameters;

    /** The reverb types: the choices of reverbType, and the processor's engines in this order. */
    enum ReverbType : int
    {
        room = 0,
        hall,
        plate,
        spring,
        shimmer
    };
    constexpr int numReverbTypes = shimmer + 1;

    /** The reverbType choices, which documents store by index and hosts show. */
    constexpr const char* reverbTypeNames[numReverbTypes] { "Room", "Hall", "Plate", "Spring", "Shimmer" };

    /** Each type's engine class, whose name the engine reports. */
    constexpr const char* engineNames[numReverbTypes] { "RoomReverb", "ConcertHallReverb", "PlateReverb3",
                                                        "SpringReverb", "ShimmerReverb" };

    /** The reverbType parameter's normalised value for a type: index / 4. */
    constexpr float normalisedReverbType (int type) noexcept
    {
        return (float) type / (float) (numReverbTypes - 1);
    }

    /** The slots of the six parameters every engine has. */
    enum EngineSlot : int
    {
        onBypassSlot = 0,
        stereoOnSlot,
        reverbSlot,
        toneSlot,
        dryLevelSlot,
        wetLevelSlot
    };
    constexpr int numEngineParameters = wetLevelSlot + 1;
    constexpr int noEngineSlot = -1;

    struct EngineParameter
    {
        const char* name;
        float defaultValue;
    };

    constexpr EngineParameter engineParameters[numEngineParameters] {
        { "OnBypass", 1.0f }, { "StereoOn", 0.0f }, { "Reverb", 0.5f },
        { "Tone", 0.5f },     { "DryLevel", 0.5f }, { "WetLevel", 0.5f },
    };

    enum class Kind
    {
        toggle, // off / on
        choice, // one of the reverb types
        level   // a linear float over its range
    };

    struct HostParameterRow
    {
        const char* id;
        const char* name;
        Kind kind;
        float minimum, maximum, interval; // in the parameter's own units (for the choice, the index)
        float defaultValue;               // toggle 0 or 1, choice index, level value
        int engineSlot;                   // noEngineSlot: the processor keeps it to itself
    };

    // The on/off switch drives only the processor's own crossfade; the engines stay on.
    constexpr HostParameterRow hostParameters[numHostParameters] {
        { "Shx4_000000", "onBypass", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, noEngineSlot },
        { "Shx4_000010", "reverbType", Kind::choice, 0.0f, (float) (numReverbTypes - 1), 1.0f, (float) room, noEngineSlot },
        { "Shx4_000100", "stereoOn", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, stereoOnSlot },
        { "Shx4_000200", "reverb", Kind::level, 0.0f, 1.0f, 1e-5f, 0.5f, reverbSlot },
        { "Shx4_000300", "tone", Kind::level, 0.0f, 1.0f, 1e-5f, 0.5f, toneSlot },
        { "Shx4_000400", "wetLevel", Kind::level, 0.0f, 1.0f, 1e-5f, 0.5f, wetLevelSlot },
        { "Shx4_000500", "dryLevel", Kind::level, 0.0f, 1.0f, 1e-5f, 0.5f, dryLevelSlot },
    };

    /** The engine slot column, as an array indexed by host parameter. */
    constexpr std::array<int, numHostParameters> engineSlots() noexcept
    {
        std::array<int, numHostParameters> slots {};
        for (int i = 0; i < numHostParameters; ++i)
            slots[(std::size_t) i] = hostParameters[i].engineSlot;
        return slots;
    }

    /** The one rule of the two-state parameters, for the audio, the engines,
        the documents and the hosts alike: at or above the middle is on. */
    constexpr bool isSwitchedOn (float normalised) noexcept
    {
        return normalised >= 0.5f;
    }

    /** The reverb type a normalised value selects, for any input: kept to the
        five types, nearest first (as the choice parameter snaps it). */
    constexpr int reverbTypeForValue (float normalised) noexcept
    {
        const float scaled = normalised * (float) (numReverbTypes - 1) + 0.5f;
        if (! (scaled >= 1.0f)) // also NaN
            return room;
        return scaled >= (float) shimmer ? shimmer : (int) scaled;
    }

    /** What host parameter index (0 to 6) holds for a value from outside that
        is a number (NaN is the caller's to refuse): kept to 0..1 (an infinity
        to the end it points at), a toggle snapped to off or on, the choice to
        its type. So nothing behind a parameter ever sees a value no setting has. */
    constexpr float heldValue (int index, float value) noexcept
    {
        const float limited = value > 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
        switch (hostParameters[index].kind)
        {
            case Kind::toggle: return isSwitchedOn (limited) ? 1.0f : 0.0f;
            case Kind::choice: return normalisedReverbType (reverbTypeForValue (limited));
            case Kind::level: break;
        }
        return limited;
    }

    /** Whether the host parameter at index (any int) feeds a slot of the engines. */
    constexpr bool feedsEngines (int index) noexcept
    {
        return index >= 0 && index < numHostParameters && hostParameters[index].engineSlot != noEngineSlot;
    }
} // namespace ParameterTable
