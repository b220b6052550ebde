#include "dsp/delays/DopplerPitchShifter.h"
#include <algorithm>

DopplerPitchShifter::DopplerPitchShifter()
{
    name = "Pitch Shifter";
    reset();
    initialise();
}

void DopplerPitchShifter::setSampleRate (float fs)
{
    sampleRate = fs;
    for (auto* f : { &lowpass1, &lowpass2, &highpass1, &highpass2 })
        f->setSampleRate (fs);

    // Half a second of memory, rounded up to a power of two for masking.
    const double needed = std::ceil ((double) (fs / 2.0f));
    int length = 1;
    while ((double) length < needed && length < (1 << 30))
        length <<= 1;

    bufferLength = length;
    left.reset (new double[(size_t) length]());
    right.reset (new double[(size_t) length]());

    // Room for a cycle of the window weights at shifts of about an octave or
    // more (a cycle is window / |speed| steps); beyond it the taps take the sine.
    weightCapacity = length;
    weightTable.reset (new double[(size_t) length]());
    weightFilled = 0;
    weightsOn = false;
    weightIndex1 = weightIndex2 = -1;

    // The next write must stay inside the new memory.
    if (writeIndex >= bufferLength)
        writeIndex = 0;
}

void DopplerPitchShifter::reset()
{
    for (auto* f : { &lowpass1, &lowpass2, &highpass1, &highpass2 })
        f->reset();

    BlockMemory::clearUnlessClean (left.get(), memoryBytes(), memoryKnownClean);
    BlockMemory::clearUnlessClean (right.get(), memoryBytes(), memoryKnownClean);

    lastLeft = 0.0;
    lastRight = 0.0;
    writeIndex = 0;
}

void DopplerPitchShifter::visitMemories (MemoryVisitor& visitor)
{
    if (left != nullptr)
    {
        visitor.visit (left.get(), memoryBytes(), memoryKnownClean);
        visitor.visit (right.get(), memoryBytes(), memoryKnownClean);
    }
}

void DopplerPitchShifter::initialise()
{
    for (auto* f : { &lowpass1, &lowpass2, &highpass1, &highpass2 })
        f->initialise();
}

void DopplerPitchShifter::recalculate()
{
    lowpass1.setCutoff (5000.0f);
    lowpass2.setCutoff (5000.0f);
    highpass1.setCutoff (40.0f);
    highpass2.setCutoff (40.0f);
    for (auto* f : { &lowpass1, &lowpass2, &highpass1, &highpass2 })
        f->recalculate();

    updatePitch();
    updateDelay();
}

void DopplerPitchShifter::updatePitch() noexcept
{
    // 1.0594631 is the equal-tempered semitone, 2^(1/12); all in single precision.
    const float exponent = (float) (int) semitones + 2.0f * fineTune - 1.0f;
    const float ratio = std::pow (1.0594631f, exponent);

    speed = -(double) (ratio - 1.0f);
    window = ((double) std::fabs (ratio - 1.0f) * 0.399 + 0.001) * (double) sampleRate;
    tapPosition1 = ratio >= 1.0f ? window : 0.0;
    tapPosition2 = window * 0.5;
    restartWeightTable();
}

void DopplerPitchShifter::restartWeightTable() noexcept
{
    weightFilled = 0;
    weightIndex1 = weightIndex2 = -1;
    weightsOn = weightTable != nullptr && std::isfinite (speed) && std::isfinite (window) && speed != 0.0 && window > 0.0;
    if (! weightsOn)
        return;

    // A jump back lands where wrapTap puts it: the window's end for falling
    // taps, 0 for rising ones.
    weightStart = wrapTap (speed < 0.0 ? -1.0 : window);
    weightIndex1 = tapPosition1 == weightStart ? 0 : -1;
    weightIndex2 = tapPosition2 == weightStart ? 0 : -1;
}

void DopplerPitchShifter::updateDelay() noexcept
{
    const double samples = (double) (delayTime * sampleRate);
    delay = std::max (0.0, std::min (samples, (double) (bufferLength - 1)));
}
