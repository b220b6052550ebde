#pragma once

#include "modules/aax/SolmiraAaxInterface.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <mutex>

/** One effect instance as the host holds it: the processor on the main-bus
    layout of the component it was created for, a scratch buffer that carries
    the host's channels into and out of the processor, and the state chunk.

    Threads. process() runs on the host's audio thread and holds the
    processor's callback lock while it runs, as JUCE's wrappers do around a
    block, so a preparation or a suspension on another thread never overlaps
    it; it allocates nothing. The chunk calls come from host threads and share one
    lock of their own. */
struct SolmiraAaxEffect final
{
    SolmiraAaxEffect (std::unique_ptr<juce::AudioProcessor> processorToUse,
                      const SolmiraAaxComponentDescription& component,
                      bool forAudioSuite);
    ~SolmiraAaxEffect();

    /** False when the processor refused the component's layout. */
    bool hasLayout() const noexcept { return layoutAccepted; }

    SolmiraAaxResult prepare (double sampleRate, int maximumBlockSize);
    SolmiraAaxResult process (const float* const* inputs, float* const* outputs, int numSamples) noexcept;

    int getNumParameters() const noexcept;
    SolmiraAaxResult getParameterID (int index, char* destination, int capacity) const;
    SolmiraAaxResult getParameter (int index, float& value) const;
    SolmiraAaxResult setParameter (int index, float value);

    int getProgram() const;
    SolmiraAaxResult setProgram (int index);

    SolmiraAaxResult getChunkSize (uint32_t chunkID, uint32_t& size);
    SolmiraAaxResult getChunk (uint32_t chunkID, void* destination, uint32_t capacity, uint32_t& size);
    SolmiraAaxResult setChunk (uint32_t chunkID, const void* data, uint32_t size);

private:
    juce::AudioProcessorParameter* parameterAt (int index) const noexcept;
    void runBlock (const float* const* inputs, float* const* outputs, int offset, int n) noexcept;
    void measureChunk();

    std::unique_ptr<juce::AudioProcessor> processor;
    const int numInputs;
    const int numOutputs;
    bool layoutAccepted = false;

    // Set by prepare and used by process, both under the callback lock.
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
    int maximumBlock = 0;
    bool prepared = false;

    // A host measures a chunk, then fetches it: the fetch hands over the
    // bytes that were measured.
    std::mutex chunkLock;
    juce::MemoryBlock measuredChunk;
    bool chunkMeasured = false;

    JUCE_DECLARE_NON_COPYABLE (SolmiraAaxEffect)
};
