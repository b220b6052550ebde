/*
 * Presents SolmiraAaxEffect as a constant table of plain functions. create and destroy go to the
 * module singleton, which tracks live effects. Every other entry rejects a null effect or a null
 * out-pointer with BadArgument and otherwise calls the member of the same name. The table is a
 * constexpr object, so getAaxEffectFactory returns the same address on every call and needs no
 * startup.
 */
#include "modules/aax/AaxEffectFactory.h"
#include "modules/aax/AaxEffect.h"
#include "modules/aax/AaxModule.h"

// The C face of SolmiraAaxEffect: null checks, then the member.
namespace
{
    // The module checks the out-pointer, whether it has started and the plug-in ID, so nothing is
    // checked here.
    SolmiraAaxResult create (int32_t pluginID, SolmiraAaxEffect** effect)
    {
        return AaxModule::getInstance().createEffect (pluginID, effect);
    }

    SolmiraAaxResult destroy (SolmiraAaxEffect* effect)
    {
        return AaxModule::getInstance().destroyEffect (effect);
    }

    SolmiraAaxResult prepare (SolmiraAaxEffect* effect, double sampleRate, int32_t maximumBlockSize)
    {
        return effect == nullptr ? SolmiraAax_BadArgument : effect->prepare (sampleRate, maximumBlockSize);
    }

    SolmiraAaxResult process (SolmiraAaxEffect* effect, const float* const* inputs, float* const* outputs, int32_t numSamples)
    {
        return effect == nullptr ? SolmiraAax_BadArgument : effect->process (inputs, outputs, numSamples);
    }

    // On BadArgument, *count is left as the host passed it. Otherwise it is always written, since
    // the member cannot fail.
    SolmiraAaxResult getNumParameters (SolmiraAaxEffect* effect, int32_t* count)
    {
        if (effect == nullptr || count == nullptr)
            return SolmiraAax_BadArgument;
        *count = effect->getNumParameters();
        return SolmiraAax_Ok;
    }

    SolmiraAaxResult getParameterID (SolmiraAaxEffect* effect, int32_t index, char* destination, int32_t capacity)
    {
        return effect == nullptr ? SolmiraAax_BadArgument : effect->getParameterID (index, destination, capacity);
    }

    SolmiraAaxResult getParameter (SolmiraAaxEffect* effect, int32_t index, float* value)
    {
        // value is dereferenced only after its null check. The member writes it only when the
        // index names a parameter.
        return effect == nullptr || value == nullptr ? SolmiraAax_BadArgument : effect->getParameter (index, *value);
    }

    SolmiraAaxResult setParameter (SolmiraAaxEffect* effect, int32_t index, float value)
    {
        return effect == nullptr ? SolmiraAax_BadArgument : effect->setParameter (index, value);
    }

    SolmiraAaxResult getProgram (SolmiraAaxEffect* effect, int32_t* index)
    {
        if (effect == nullptr || index == nullptr)
            return SolmiraAax_BadArgument;
        *index = effect->getProgram();
        return SolmiraAax_Ok;
    }

    SolmiraAaxResult setProgram (SolmiraAaxEffect* effect, int32_t index)
    {
        return effect == nullptr ? SolmiraAax_BadArgument : effect->setProgram (index);
    }

    SolmiraAaxResult getChunkSize (SolmiraAaxEffect* effect, uint32_t chunkID, uint32_t* size)
    {
        return effect == nullptr || size == nullptr ? SolmiraAax_BadArgument : effect->getChunkSize (chunkID, *size);
    }

    // destination may be null here. getChunk accepts that only for an empty state, or reports
    // BufferTooSmall first when the capacity is short.
    SolmiraAaxResult getChunk (SolmiraAaxEffect* effect, uint32_t chunkID, void* destination, uint32_t capacity, uint32_t* size)
    {
        return effect == nullptr || size == nullptr ? SolmiraAax_BadArgument
                                                    : effect->getChunk (chunkID, destination, capacity, *size);
    }

    SolmiraAaxResult setChunk (SolmiraAaxEffect* effect, uint32_t chunkID, const void* data, uint32_t size)
    {
        return effect == nullptr ? SolmiraAax_BadArgument : effect->setChunk (chunkID, data, size);
    }

    // Aggregate initialisation fills the fields in declaration order, so this order must match
    // SolmiraAaxEffectFactory. getNumParameters and getProgram share a signature, so swapping them
    // would still compile.
    constexpr SolmiraAaxEffectFactory factory {
        create, destroy, prepare, process,
        getNumParameters, getParameterID, getParameter, setParameter,
        getProgram, setProgram,
        getChunkSize, getChunk, setChunk
    };
} // namespace

const SolmiraAaxEffectFactory& getAaxEffectFactory() noexcept
{
    return factory;
}
