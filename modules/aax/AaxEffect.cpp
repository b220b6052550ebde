/*
 * Wraps one processor for the host. The constructor fixes its main-bus layout and offline mode.
 * prepare sizes a scratch buffer under the processor's locks, and process feeds host blocks
 * through that buffer in pieces no longer than the prepared size. Parameters and programs pass
 * straight to the processor by index, checked against its counts. The state chunk moves in two
 * steps under chunkLock: one call measures the processor's state, and a successful getChunk hands
 * over those bytes and marks them used.
 */
#include "modules/aax/AaxEffect.h"
#include "modules/aax/AaxDescription.h"
#include "processor/HostBlockRules.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include <cstring>
#include <limits>

SolmiraAaxEffect::SolmiraAaxEffect (std::unique_ptr<juce::AudioProcessor> processorToUse,
                                    const SolmiraAaxComponentDescription& component,
                                    bool forAudioSuite)
    : processor (std::move (processorToUse)),
      numInputs (component.inputChannels),
      numOutputs (component.outputChannels)
{
    // A null processor or a refused layout leaves layoutAccepted false. The module's createEffect
    // reads it and destroys such an effect before the host ever gets it.
    layoutAccepted = processor != nullptr && processor->setBusesLayout (AaxDescription::busesFor (numInputs, numOutputs));

    // AudioSuite renders offline.
    if (layoutAccepted)
        processor->setNonRealtime (forAudioSuite);
}

SolmiraAaxEffect::~SolmiraAaxEffect()
{
    // releaseResources runs only after a successful prepare, so an effect that was never prepared
    // is torn down without it.
    if (processor != nullptr && prepared)
        processor->releaseResources();
}

SolmiraAaxResult SolmiraAaxEffect::prepare (double sampleRate, int maximumBlockSize)
{
    // Rejected rates or sizes return before any lock is taken, leaving an earlier preparation in
    // place.
    if (! HostBlockRules::canPrepare (sampleRate, maximumBlockSize))
        return SolmiraAax_BadArgument;

    // Program changes and restores take the processor's resynchronisation lock
    // before they suspend processing (the callback lock): take them in that order too.
    auto* ours = dynamic_cast<SolmiraHX2719AudioProcessor*> (processor.get());
    // unshared is a local lock that no other thread holds. A processor of another type therefore
    // still goes through the same two ScopedLocks in the same order.
    const juce::CriticalSection unshared;
    const juce::ScopedLock resync (ours != nullptr ? ours->getResyncLock() : unshared);
    const juce::ScopedLock callbackLock (processor->getCallbackLock());
    // The buffer has max(inputs, outputs) channels, so a mono-to-stereo component gets two. The
    // processor writes its right output into the second one.
    scratch.setSize (juce::jmax (numInputs, numOutputs), HostBlockRules::preparedBlockSize (maximumBlockSize), false, true, false);
    // maximumBlock is the piece length process splits host blocks into, and it comes from
    // HostBlockRules. The processor itself is told the host's maximumBlockSize.
    maximumBlock = HostBlockRules::preparedBlockSize (maximumBlockSize);
    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
    // Set last and under the callback lock, so process only sees prepared as true once scratch and
    // maximumBlock are ready.
    prepared = true;
    return SolmiraAax_Ok;
}

SolmiraAaxResult SolmiraAaxEffect::process (const float* const* inputs, float* const* outputs, int numSamples) noexcept
{
    if (inputs == nullptr || outputs == nullptr || numSamples < 0)
        return SolmiraAax_BadArgument;

    // Held for the whole call, so a preparation never resizes the scratch
    // buffer under a block.
    const juce::ScopedLock callbackLock (processor->getCallbackLock());
    // Checked under the lock, so a process call that races the first prepare either waits for it
    // or returns NotPrepared.
    if (! prepared)
        return SolmiraAax_NotPrepared;

    // Longer host blocks go through in pieces of the prepared size.
    HostBlockRules::forEachPiece (numSamples, maximumBlock, [&] (int offset, int n)
    {
        runBlock (inputs, outputs, offset, n);
    });

    return SolmiraAax_Ok;
}

void SolmiraAaxEffect::runBlock (const float* const* inputs, float* const* outputs, int offset, int n) noexcept
{
    // Copied in and out, so the host may process in place.
    for (int channel = 0; channel < scratch.getNumChannels(); ++channel)
    {
        // Channels beyond the inputs are zeroed. For mono to stereo, the processor's second
        // channel therefore starts silent instead of holding the previous block's output.
        if (channel < numInputs)
            scratch.copyFrom (channel, 0, inputs[channel] + offset, n);
        else
            scratch.clear (channel, 0, n);
    }

    // A view into scratch with length n, so nothing is allocated here. process keeps n within the
    // prepared size by splitting longer calls.
    juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), n);
    // A suspended processor yields silence for the piece instead of being called.
    if (processor->isSuspended())
        block.clear();
    else
        processor->processBlock (block, midi);
    // The host passes no MIDI. The buffer is emptied after each block so that whatever the
    // processor left in it does not reach the next block.
    midi.clear();

    // Only numOutputs channels are copied back, and they are read from scratch. This is why the
    // host's input and output arrays may point at the same memory.
    for (int channel = 0; channel < numOutputs; ++channel)
        std::memcpy (outputs[channel] + offset, block.getReadPointer (channel), (size_t) n * sizeof (float));
}

juce::AudioProcessorParameter* SolmiraAaxEffect::parameterAt (int index) const noexcept
{
    const auto& parameters = processor->getParameters();
    // Any index outside 0 to size minus one, including a negative one, gives null. Each parameter
    // call below turns that null into BadArgument.
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
}

int SolmiraAaxEffect::getNumParameters() const noexcept
{
    return processor->getParameters().size();
}

SolmiraAaxResult SolmiraAaxEffect::getParameterID (int index, char* destination, int capacity) const
{
    const auto* parameter = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameterAt (index));
    if (parameter == nullptr || destination == nullptr)
        return SolmiraAax_BadArgument;

    // The count includes the terminating null, so an ID of 5 UTF-8 bytes needs a capacity of 6. A
    // negative capacity counts as 0.
    const auto bytes = parameter->paramID.getNumBytesAsUTF8() + 1;
    if ((size_t) juce::jmax (capacity, 0) < bytes)
        return SolmiraAax_BufferTooSmall;

    std::memcpy (destination, parameter->paramID.toRawUTF8(), bytes);
    return SolmiraAax_Ok;
}

SolmiraAaxResult SolmiraAaxEffect::getParameter (int index, float& value) const
{
    const auto* parameter = parameterAt (index);
    if (parameter == nullptr)
        return SolmiraAax_BadArgument;

    value = parameter->getValue();
    return SolmiraAax_Ok;
}

SolmiraAaxResult SolmiraAaxEffect::setParameter (int index, float value)
{
    auto* parameter = parameterAt (index);
    // The negated range test also rejects NaN, because every comparison with NaN is false.
    if (parameter == nullptr || ! (value >= 0.0f && value <= 1.0f))
        return SolmiraAax_BadArgument;

    // As host automation: the processor's listener takes the change.
    parameter->setValueNotifyingHost (value);
    return SolmiraAax_Ok;
}

int SolmiraAaxEffect::getProgram() const
{
    return processor->getCurrentProgram();
}

SolmiraAaxResult SolmiraAaxEffect::setProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, processor->getNumPrograms()))
        return SolmiraAax_BadArgument;

    processor->setCurrentProgram (index);
    return SolmiraAax_Ok;
}

SolmiraAaxResult SolmiraAaxEffect::getChunkSize (uint32_t chunkID, uint32_t& size)
{
    if (chunkID != SOLMIRA_AAX_STATE_CHUNK_ID)
        return SolmiraAax_Unknown;

    const std::lock_guard<std::mutex> guard (chunkLock);
    // Always re-measures, replacing any bytes a previous measurement left pending. The size
    // returned therefore matches what the next getChunk hands over, as long as nothing measures in
    // between.
    measureChunk();
    size = (uint32_t) measuredChunk.getSize();
    return SolmiraAax_Ok;
}

void SolmiraAaxEffect::measureChunk()
{
    // Exactly the processor's state block, as one chunk.
    measuredChunk.reset();
    // The block is emptied first so the state is written from offset 0 and its size is exactly the
    // processor's state.
    processor->getStateInformation (measuredChunk);
    chunkMeasured = true;
}

SolmiraAaxResult SolmiraAaxEffect::getChunk (uint32_t chunkID, void* destination, uint32_t capacity, uint32_t& size)
{
    if (chunkID != SOLMIRA_AAX_STATE_CHUNK_ID)
        return SolmiraAax_Unknown;

    const std::lock_guard<std::mutex> guard (chunkLock);
    // A getChunk with no size call before it measures for itself.
    if (! chunkMeasured)
        measureChunk();

    // Too small a buffer keeps the measured bytes for the host's next try.
    size = (uint32_t) measuredChunk.getSize();
    if (capacity < size)
        return SolmiraAax_BufferTooSmall;
    // A null destination with enough capacity is accepted only when the state is empty.
    if (destination == nullptr && size > 0)
        return SolmiraAax_BadArgument;

    measuredChunk.copyTo (destination, 0, measuredChunk.getSize());
    // Cleared only on success, so the next getChunk or getChunkSize measures the state afresh.
    chunkMeasured = false;
    return SolmiraAax_Ok;
}

SolmiraAaxResult SolmiraAaxEffect::setChunk (uint32_t chunkID, const void* data, uint32_t size)
{
    if (chunkID != SOLMIRA_AAX_STATE_CHUNK_ID)
        return SolmiraAax_Unknown;
    // The size must fit in an int because setStateInformation takes an int length. A null pointer
    // is allowed only with size 0.
    if ((data == nullptr && size > 0) || size > (uint32_t) std::numeric_limits<int>::max())
        return SolmiraAax_BadArgument;

    processor->setStateInformation (data, (int) size);
    return SolmiraAax_Ok;
}
