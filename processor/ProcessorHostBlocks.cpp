#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/HostBlockRules.h"
#include <algorithm>

void SolmiraHX2719AudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock resync (resyncLock); // an editor's A/B switch may be resynchronising
    routing.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

bool SolmiraHX2719AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int ins = layouts.getMainInputChannels();
    const int outs = layouts.getMainOutputChannels();
    return outs > 0 && outs <= maxBusChannels && ins <= maxBusChannels;
}

void SolmiraHX2719AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // A host that processes a layout it was refused, or disabled every bus,
    // may still call: without channels there is nothing to touch.
    if (buffer.getNumChannels() <= 0)
        return;

    const int n = buffer.getNumSamples();
    const int blockSize = routing.getBlockSize();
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

void SolmiraHX2719AudioProcessor::processPreparedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    // The buffer may hold fewer channels than the layout names: only those are touched.
    const int ins = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int outs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    if (buffer.getNumChannels() <= 0)
        return;

    for (int channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, n);

    if (! isPrepared())
        return;

    if (isSuspended())
    {
        for (int channel = 0; channel < outs; ++channel)
            buffer.clear (channel, 0, n);
        return;
    }

    const bool stereo = outs >= 2;
    float* left = buffer.getWritePointer (0);
    float* right = (ins >= 2 || stereo) && buffer.getNumChannels() >= 2 ? buffer.getWritePointer (1) : nullptr;
    if (ins < 2 && stereo)
        std::copy (left, left + n, right);

    // Fully off, the input passes unchanged: one input reaches every output.
    if (! routing.processBlock (left, right, n, stereo) && ins == 1)
        for (int channel = 1; channel < outs; ++channel)
            buffer.copyFrom (channel, 0, left, n);
}
