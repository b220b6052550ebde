#include "tests/fuzz/StateBlock.h"
#include "processor/PatchDocumentInput.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Feeds arbitrary bytes to the three readers of the patch document (the host
// state, the program chunk and the preset file), then checks what a host would
// notice: every value the processor keeps is a finite number from 0 to 1,
// every set index is A or B, a block of audio comes out finite, and the state
// it saves now reads back.

namespace
{
    using Processor = SolmiraHX2719AudioProcessor;
    constexpr int blockSize = 256;

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "PatchDocumentFuzzer: %s\n", what);
        std::abort();
    }

    bool inUnitRange (float v) noexcept
    {
        return std::isfinite (v) && v >= 0.0f && v <= 1.0f;
    }

    struct Harness
    {
        Harness()
        {
            processor.prepareToPlay (48000.0, blockSize);
            processor.getStateInformation (initialState);

            // Noise with an impulse, the same for every block.
            juce::Random random (2719);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    input.setSample (c, i, random.nextFloat() - 0.5f);
            input.setSample (0, 0, 1.0f);
        }

        /** Back to the fresh state, so that an input's outcome depends on that input only. */
        void restart()
        {
            processor.setStateInformation (initialState.getData(), (int) initialState.getSize());
        }

        void check()
        {
            if (processor.getCurrentProgram() < 0 || processor.getCurrentProgram() >= Processor::numPrograms)
                fail ("current program out of range");

            for (int i = 0; i < Processor::numPrograms; ++i)
            {
                const auto& program = processor.getProgram (i);
                if (program.getActiveChannel() != 0 && program.getActiveChannel() != 1)
                    fail ("active set out of range");
                for (int set = 0; set < Program::numSets; ++set)
                    for (int index = 0; index < Program::numValues; ++index)
                        if (! inUnitRange (program.getValue (set, index)))
                            fail ("program value out of range");
            }

            for (auto* parameter : processor.getParameters())
                if (! inUnitRange (parameter->getValue()))
                    fail ("parameter value out of range");

            juce::AudioBuffer<float> buffer (input);
            juce::MidiBuffer midi;
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        fail ("output not finite");
        }

        /** What the processor saves must always be a document its own readers accept. */
        void checkSavedStateReadsBack()
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            if (PatchDocumentInput::parseStateBlock (state.getData(), (int) state.getSize()) == nullptr)
                fail ("saved state does not read back");
        }

        Processor processor;
        juce::MemoryBlock initialState;
        juce::AudioBuffer<float> input { 2, blockSize };
    };

    Harness& harness()
    {
        static Harness instance; // one processor for the whole run: building five engines is slow
        return instance;
    }
} // namespace

// The processor is built before the first input, outside its time limit.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    (void) harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) 1 << 20)
        return 0;

    auto& h = harness();
    auto& processor = h.processor;
    h.restart();

    // As a host hands bytes over: usually no state block at all.
    processor.setStateInformation (data, (int) size);
    h.check();

    // As the text of a state block, for both host calls.
    const auto block = FuzzInput::asStateBlock (data, size);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    h.check();
    processor.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
    h.check();

    // As a preset file.
    const auto document = PatchDocumentInput::parseBytes (data, size);
    processor.restoreStateXml (document.get(), true);
    (void) processor.isPresetModified (document.get());
    h.check();

    h.checkSavedStateReadsBack();
    return 0;
}
