#pragma once

#include "dsp/base/BlockMemory.h"
#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include <cmath>
#include <juce_core/juce_core.h>
#include <vector>

/** A spring loop's long stereo delay. Its read position wanders by a few
    samples, driven by a smoothed walk through a random table shared with the
    other loops, plus an optional modulation input; its memory is folded back
    onto itself at two prime-length taps, so each arrival is preceded by
    weaker copies. Every position is masked into the memory, a power of two
    long: its owner sizes it to the lengths it needs (setMemorySize, when the
    rate is set), as a delay longer than the memory would fold back into it. */
class ChirpDelayLine final : public ModuleBase
{
public:
    static constexpr int defaultMemorySize = 16384;
    static constexpr int noiseTableSize = 65536;

    ChirpDelayLine();

    void setTapGainA (float g) noexcept { gainA = g; }
    void setTapGainB (float g) noexcept { gainB = g; }
    void setSplitFactor (float f) noexcept { splitFactor = f; }
    void setModulationDepth (float samples) noexcept { depth = samples; }
    void setModulationInputGain (float g) noexcept { modulationGain = g; }

    /** Base delay `length`; the first tap from length / 5, the second from
        2 x splitFactor, and the taps' offset from what remains, each rounded
        (halves to even) and raised to a prime. */
    void splitPrimeLengths (int newLength, float x) noexcept;

    int getLength() const noexcept { return length; }
    int getTapA() const noexcept { return tapA; }
    int getTapB() const noexcept { return tapB; }
    int getTapOffset() const noexcept { return tapOffset; }

    /** Resizes and clears the memory to the next power of two of at least
        `samples`; allocates, so only while the owner is being prepared for a
        rate, never on the audio path. */
    void setMemorySize (int samples);
    int getMemorySize() const noexcept { return memoryMask + 1; }

    /** The farthest back, in samples, a fold-back or a read reaches, for
        modulation inputs within [-maxModIn, maxModIn]. */
    double getFarthestReach (float maxModIn) const noexcept;

    /** The owner's table of noiseTableSize values in [0, 1], not owned. Until
        one is set the walk reads zeros. */
    void setNoiseTable (const float* table) noexcept { noiseTable = table; }

    /** Where reset() restarts the walk, so the modulation repeats after every reset. */
    void setNoiseStart (int index) noexcept { noiseStart = juce::jlimit (0, noiseTableSize - 1, index); }

    void initialise() override;
    void reset() override;
    void visitMemories (MemoryVisitor& visitor) override { visitor.visit (storage.data(), storage.size() * sizeof (double), memoryKnownClean); }

    void processModulatedStereo (double& left, double& right, float modIn) noexcept
    {
        const int w = writeIndex & memoryMask;
        memory[w][0] = left;
        memory[w][1] = right;
        readModulatedStereo (left, right, modIn);
    }

    void processModulatedMono (double& sample, float modIn) noexcept
    {
        memory[writeIndex & memoryMask][0] = sample;
        readModulatedMono (sample, modIn);
    }

    /** processModulatedStereo without storing this sample's input: the
        fold-back, the walk and the delayed output only. storeStereo stores the
        input later; while no store lags its read by more than
        getReadAheadLimit() samples, the outputs are exactly those of
        processModulatedStereo, so a caller can read a run of samples ahead
        of the values it stores. */
    void readModulatedStereo (double& left, double& right, float modIn) noexcept
    {
        const DoublePair::Pair out = readModulated<DoublePair::Pair> (modIn);
        left = out[0];
        right = out[1];
    }

    void readModulatedMono (double& sample, float modIn) noexcept { sample = readModulated<double> (modIn); }

    /** The read of readModulatedStereo (T = DoublePair::Pair) or
        readModulatedMono (T = double) as a value. */
    template <typename T>
    T readModulated (float modIn) noexcept
    {
        const int w = writeIndex & memoryMask;
        foldBack<T> (w, 0);
        const T out = interpolate<T> (advanceWalk (w, modIn), 0);
        writeIndex = w + 1;
        return out;
    }

    /** Stores the input of the sample read `age` reads ago (1 = the last one). */
    void storeStereo (int age, double left, double right) noexcept
    {
        const int w = (writeIndex - age) & memoryMask;
        memory[w][0] = left;
        memory[w][1] = right;
    }

    void storeMono (int age, double sample) noexcept { memory[(writeIndex - age) & memoryMask][0] = sample; }

    /** The largest lag of a store behind its read that keeps the outputs exact,
        for modulation inputs within [-maxModIn, maxModIn]: no position that a
        fold-back or a read touches is nearer the write position. 0 when the
        lengths leave no room (then read and store every sample together). */
    int getReadAheadLimit (float maxModIn) const noexcept;

    void processStereoSample (double& left, double& right) noexcept override { processModulatedStereo (left, right, 0.0f); }
    void processMonoSample (double& sample) noexcept override { processModulatedMono (sample, 0.0f); }

private:
    struct ReadPosition
    {
        int index;       // the sample floor(D) back
        double fraction; // towards the one before it
    };

    // The second tap reads the first tap's result. T is DoublePair::Pair (both
    // channels at once, each lane as the scalar code) or double (one channel).
    template <typename T>
    void foldBack (int w, int channel) noexcept
    {
        using DoublePair::load;
        const int i = (w - tapOffset) & memoryMask;
        const int j = (i - tapA) & memoryMask;
        const int k = (j - tapB) & memoryMask;
        DoublePair::store (&memory[j][channel], load<T> (&memory[i][channel]) * DoublePair::broadcast<T> (gainA) + load<T> (&memory[j][channel]));
        DoublePair::store (&memory[k][channel], load<T> (&memory[j][channel]) * DoublePair::broadcast<T> (gainB) + load<T> (&memory[k][channel]));
    }

    // One step of the random walk (once per sample, for both channels) and the delay it gives.
    ReadPosition advanceWalk (int w, float modIn) noexcept
    {
        noiseIndex = noiseIndex + 1 > noiseTableSize - 1 ? 0 : noiseIndex + 1;
        const double v = noiseTable != nullptr ? (double) noiseTable[noiseIndex] : 0.0;
        smoothedNoise = (smoothedNoise - v) * smoothing + v;

        const float delay = (float) smoothedNoise * depth + (float) length + modIn * modulationGain;
        int whole = (int) delay; // floor, by truncation and one step down for negative fractions
        if ((float) whole > delay)
            --whole;
        return { (w - whole) & memoryMask, (double) (delay - (float) whole) };
    }

    template <typename T>
    T interpolate (ReadPosition read, int channel) const noexcept
    {
        using DoublePair::load;
        const T now = load<T> (&memory[read.index][channel]);
        return now + (load<T> (&memory[(read.index - 1) & memoryMask][channel]) - now) * DoublePair::broadcast<T> (read.fraction);
    }

    int length = 0;
    int tapA = 0;
    int tapB = 0;
    int tapOffset = 0;
    float splitFactor = 0.5f;
    double gainB = 0.1;
    double gainA = 0.1;
    float depth = 4.0f;
    std::vector<double> storage;
    double (*memory)[2] = nullptr; // [position][channel], into storage
    int memoryMask = 0;
    bool memoryKnownClean = false;
    int writeIndex = 0;
    double smoothedNoise = 0.0;
    double smoothing = 0.93;
    const float* noiseTable = nullptr;
    int noiseStart = 0;
    int noiseIndex = 0;
    float modulationGain = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ChirpDelayLine)
};
