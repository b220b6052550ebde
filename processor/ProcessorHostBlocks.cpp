#include "SolmiraHX2719AudioProcessor.h"
#include "HostBlockRules.h"

void SolmiraHX2719AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();
    if (! isPrepared() || n <= blockSize)
    {
        processPreparedBlock (buffer, midi);
        return;
    }

    // Some hosts send more than they announced. The scratch buffers and the
    // engines' dry copies hold the prepared size, and growing them here would
    // allocate on the audio thread, so the block runs in pieces of that size,
    // which sound the same. A view of up to 31 channels allocates nothing.
    HostBlockRules::forEachPiece (n, blockSize, [&] (int offset, int length)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);
        processPreparedBlock (piece, midi);
    });
}
