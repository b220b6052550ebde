#pragma once

#include "ReverbEngineBase.h"
#include "../dsp/BiquadFilter.h"
#include "../dsp/ChirpDelayLine.h"
#include "../dsp/ChirpDownSampleFilter.h"
#include "../dsp/ChirpEq.h"
#include "../dsp/ChirpFractionalDelay.h"
#include "../dsp/ChirpHighDS.h"
#include "../dsp/ChirpLowDS.h"
#include "../dsp/CrossHigh10k.h"
#include "../dsp/CrossLow10k.h"
#include "../dsp/LP4k2_6P.h"
#include "../dsp/OnePole.h"
#include "../dsp/SpringLowpassFilter.h"
#include "../dsp/WavetableCosOsc.h"
#include "../dsp/WavetableSineOsc.h"
#include <atomic>
#include <cstdint>
#include <vector>

/** Two springs, A and B, each with a low and a high loop per channel. The
    highpassed input goes into a ring per channel; each loop reads the ring
    after its pre-delay, disperses the signal through a decimated allpass
    chirp, delays it in a modulated line with fold-back echo taps and feeds it
    back. The low loops make the output through a resonance equaliser; the
    high loops feed the low loops. Between 46000 and 68000 Hz the low chirps
    run at twice the rate, so their decimation stays near 8.7 kHz.

    StereoOn changes only pre-delays and feedback signs per channel: the two
    channels never mix. The rings and the loops' delay lines are sized to the
    longest loop of the rate when the rate is set; the other memories are
    inline (about 1 MB): create the engine on the heap.

    Two cores compute the same samples: the per-sample core
    (SpringReverbCores.cpp) is the reference, a direct sample-by-sample
    statement of the signal path; the chunked core (SpringReverbChunkedCore.cpp)
    is the fast path that normally runs, and must match the reference bit for
    bit (setPerSampleCore selects the reference, for tests). */
class SpringReverb final : public ReverbEngineBase
{
public:
    /** The reverb type this engine renders, its index among the processor's engines. */
    static constexpr ParameterTable::ReverbType reverbType = ParameterTable::spring;

    SpringReverb();
    ~SpringReverb() override = default;

    void setSampleRate (float fs) override;
    void reset() override;
    void initialise() override;
    void visitMemories (MemoryVisitor& visitor) override;
    void recalculate() override;

    /** Lengths of spring A's two loop delays and its high band's chirp delay. */
    void setSpringModelA (float seconds, float chirpHz, float coefficient);
    void setSpringModelB (float seconds, float chirpHz, float coefficient);

    /** decay and the four loop feedbacks; the cores take the feedbacks at their next block. */
    void setDecay (float value) noexcept override;
    /** tone and the shelves' gain setting; the coefficients follow on updateToneFilters(). */
    void setTone (float value) noexcept override;
    /** Asks for shelf coefficients from the current setting; the core computes them
        at the start of its next block, so the shelves are only touched by the thread
        that processes (or prepares) and any thread may ask. */
    void updateToneFilters() noexcept;

    static float decayTaper (float x) noexcept;
    static float toneTaper (float x) noexcept;
    /** Samples taken off a spring's length for its chirp's delay: int((1 - c) / (1 + c) x 100 e), e = fs / 2 f. */
    static int chirpTerm (float fs, float chirpHz, float coefficient) noexcept;

    enum Loop
    {
        aLow = 0,
        bLow,
        aHigh,
        bHigh,
        numLoops
    };

    static constexpr int noiseTableSize = 65536;
    static constexpr uint32_t noiseSeed = 5778;

    /** Runs every block through the per-sample core, the plain form the chunked
        core must match bit for bit; for tests. */
    void setPerSampleCore (bool shouldUse) noexcept { perSampleCore.store (shouldUse, std::memory_order_relaxed); }

    // Read-outs of the rate setup and parameter laws, for tests.
    int getLoopLength (int loop) const noexcept { return loopLength[loop]; }
    int getSecondTap (int loop) const noexcept { return secondTap[loop]; }
    const ChirpDelayLine& getLoopDelay (int loop) const noexcept { return loopDelay[loop]; }
    float getLoopFeedback (int loop) const noexcept { return loopFeedback[loop].load (std::memory_order_relaxed); }
    int getLowDecimation() const noexcept { return lowDecimation; }
    int getHighDecimation() const noexcept { return highDecimation; }
    int getHighDecimationMask() const noexcept { return highDecimationMask; }
    bool isHighRate() const noexcept { return highRate; }
    const float* getNoiseTable() const noexcept { return noiseTable; }
    const BiquadFilter& getToneShelf (int spring) const noexcept { return toneShelf[spring]; }
    int getRingSize() const noexcept { return ringMask + 1; }

protected:
    void runCoreStereo (float* left, float* right, int n) noexcept override;
    void runCoreMono (float* samples, int n) noexcept override;

    void applyReverb (float value) override;
    void applyTone (float value) override;
    void toneChanged() override { updateToneFilters(); }
    void prepareFixedSettings() override;
    void prepareDerivedValues() override;

private:
    template <typename Fn>
    void forEachBlock (Fn&& fn, bool withResampleFilters = true);

    void setLoopModels();
    void sizeMemories();
    void setSpringModel (int lowLoop, int highLoop, ChirpFractionalDelay& bandDelay, float seconds,
                         float chirpHz, float coefficient, float bandDelayCoefficient);
    void updateTaps();
    void fillNoiseTable();
    void setShelves (float gainDb) noexcept;
    void takeToneRequest() noexcept;

    // The four cores: normal rate and the two-times path, stereo and mono.
    void processCoreStereo (float* left, float* right, int n) noexcept;
    void processCoreMono (float* samples, int n) noexcept;
    void processCoreStereoHighRate (float* left, float* right, int n) noexcept;
    void processCoreMonoHighRate (float* samples, int n) noexcept;

    /** What a core reads once per block: each lane's ring delays and signed
        feedbacks (the StereoOn form reads one spring per channel at its second
        tap and negates the other's feedback) and the decimation factors. */
    struct alignas (16) BlockSettings // the chunked core reads its lanes as pairs
    {
        int lowTap[4];
        double lowFeedback[4];
        int highTap[4];
        double highFeedback[4];
        double lowGain;
        int lowLast;
        double highGain;
        int highMask;
    };

    BlockSettings blockSettings (bool stereoForm) const noexcept;

    // How the loops mix (single-precision constants, as the cores take them).
    static constexpr double highShare = (double) 0.05f;  // high loop into its low loop
    static constexpr double highOutput = (double) 0.001f; // high loops into the wet sum
    static constexpr double wetScale = (double) 0.65f;
    static constexpr double twoTimesWetScale = 0.5;

    // Chooses the chunked core where it can run, else the per-sample one.
    template <typename Wiring, bool twoTimes>
    void runBlock (float* const* buffers, int n) noexcept;

    // The per-sample core serves all four cores: the wiring says which lanes
    // (A and B per channel) each block works on; twoTimes selects the
    // doubled-rate chirp section.
    template <typename Wiring, bool twoTimes>
    void core (float* const* buffers, int n, const BlockSettings& s) noexcept;
    template <typename Wiring>
    void lowChirpSection (double* v, double gain, int last) noexcept;
    template <typename Wiring>
    void twoTimesSection (double* v, double gain, int last) noexcept;
    template <typename Wiring>
    void highBandSection (double* g, double gain, int mask) noexcept;

    // The chunked form of the same arithmetic (SpringReverbChunkedCore.cpp): a
    // run of samples goes through one stage after the other, so the decimated
    // chirps see several firings at once and run them as overlapping chains
    // (ChirpCascade's blocks). The loops' delay lines are read for the whole
    // run before its values are stored, which keeps every sample exact while
    // the run is no longer than chunkLimit(); where that leaves no room (loops
    // longer than the memories), the per-sample core runs instead.
    int chunkLimit (const BlockSettings& s) const noexcept;
    template <bool stereo, bool twoTimes>
    void chunkedCore (float* const* buffers, int n, const BlockSettings& s, int chunkLength) noexcept;
    template <bool stereo, bool twoTimes>
    void runChunk (float* const* buffers, int start, int length, const BlockSettings& s) noexcept;

    /** A decimated chirp's schedule over a run: its firings (every `every`
        chirp samples from `first`, `count` of them). */
    struct Firings
    {
        int first, count, every;
    };
    struct FiringTrack;

    // One sample's part of each pass of a run.
    template <bool stereo>
    void highLoopInput (float* const* buffers, int start, int i, const BlockSettings& s, Firings& firings) noexcept;
    template <bool stereo>
    void highLoopOutput (int i, const BlockSettings& s, FiringTrack& firings) noexcept;
    template <bool stereo, bool twoTimes>
    void lowLoopInput (int i, const BlockSettings& s, Firings& firings) noexcept;
    template <bool stereo, bool twoTimes>
    void lowLoopOutput (int i, const BlockSettings& s, FiringTrack& firings) noexcept;
    template <bool stereo, bool twoTimes>
    void wetAndDry (float* const* buffers, int start, int i) noexcept;

    static constexpr int maxChunk = 128;

    /** One chunk's values per sample. A sample's lanes are in pair order:
        stereo A L, A R, B L, B R; mono A, B (then two unused). */
    struct Chunk
    {
        using Lanes = double[4];

        /** Rows a band filter reads and writes over a run, with room in front
            for its past: up to ten rows, or six taken every second row; and
            one row after it, since the two-times output lowpass, which takes
            every second row from row 1, hands its past back from one row
            past the run's end. */
        template <int rowsPerSample, int width = 4>
        struct Column
        {
            static constexpr int past = 12;
            alignas (16) double rows[past + rowsPerSample * maxChunk + 1][width];

            double* at (int row) noexcept { return rows[past + row]; }
        };

        float lfoA[maxChunk], lfoB[maxChunk];
        double dry[2][maxChunk];
        int ringPosition[maxChunk];
        alignas (16) Lanes lowState[maxChunk + 1];  // each low loop's feedback value entering a sample: [0] before the chunk
        alignas (16) Lanes highState[maxChunk + 1]; // each high loop's, likewise
        alignas (16) Lanes highValue[maxChunk + 1]; // highLoopValue after each sample: [0] before the chunk
        alignas (16) Lanes upperBand[maxChunk];     // a high loop above 10 kHz, after the band's delay
        Column<1> highInput;           // a high loop after its highpass, into both halves of the band split
        Column<1> highBand;            // below 10 kHz, through the chirp (kept where it fired)
        Column<1> upperHalf;           // above 10 kHz, after the split's first highpass
        Column<1> upperSplit;          // and its second
        Column<1> highOutput;          // the chirped band after the split's second lowpass
        Column<1> lowInput;            // a low loop after its highpass
        Column<1> resampled;           // the two-times path's input lowpass
        Column<2> stuffed;             // at twice the rate, every second sample zero
        Column<2> lowChirp;            // a low loop through its chirp (twice per sample on the two-times path)
        Column<2> interpolated;        // the two-times path's output lowpass
        Column<1> lowValue;            // a low loop's output
        Column<1, 2> direct;           // per channel: the low loops through the resonances
        Column<1, 2> heard;            // and the output lowpass
    };

    int loopLength[numLoops] {};
    int secondTap[numLoops] {};
    std::atomic<float> loopFeedback[numLoops] {};
    ChirpLowDS lowChirp[2];
    ChirpHighDS highChirp[2];
    ChirpFractionalDelay highBandDelay[2];
    WavetableSineOsc sineLfo;
    WavetableCosOsc cosineLfo;
    ChirpDelayLine loopDelay[numLoops];
    CrossHigh10k crossHigh[4]; // A first, A second, B first, B second
    CrossLow10k crossLow[4];   // A before the chirp, A after, B before, B after
    double loopState[8] {};    // low loops A L, B L, A R, B R; high loops A L, B L, A R, B R
    int lowDecimationCounter = 0;
    int highDecimationCounter = 0;
    double highLoopValue[4] {}; // A L, B L, A R, B R
    std::vector<double> ringStorage;
    double* inputRing[2] {}; // per channel, into ringStorage
    int ringMask = 0;
    int ringWriteIndex = 0;
    bool ringKnownClean = false;
    BiquadFilter toneShelf[2];
    OnePole inputHighpass;
    OnePole lowLoopHighpass[2];
    OnePole highLoopHighpass[2];
    ChirpEq springEq;
    SpringLowpassFilter outputLowpass;
    ChirpDownSampleFilter lowPreFilter[2];
    ChirpDownSampleFilter lowPostFilter[2];
    int lowDecimation = 5;
    int lowDecimationLast = 4;
    int highDecimation = 2;
    int highDecimationMask = 1;
    bool highRate = false;
    LP4k2_6P resampleFilter[8];
    float noiseTable[noiseTableSize] {};
    Chunk chunk;
    std::atomic<bool> perSampleCore { false };
    std::atomic<float> shelfGainSetting { 0.0f };   // dB, from setTone
    std::atomic<float> shelfGainRequested { 0.0f }; // dB, the setting when updateToneFilters asked
    std::atomic<bool> shelfUpdatePending { false };

    JUCE_DECLARE_NON_COPYABLE (SpringReverb)
};
