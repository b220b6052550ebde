#pragma once

#include "dsp/chirp/ChirpDelayLine.h"
#include "dsp/chirp/ChirpEq.h"
#include "dsp/chirp/ChirpFractionalDelay.h"
#include "dsp/chirp/ChirpHighDS.h"
#include "dsp/chirp/ChirpLowDS.h"
#include "dsp/filters/BiquadFilter.h"
#include "dsp/filters/ChirpDownSampleFilter.h"
#include "dsp/filters/CrossHigh10k.h"
#include "dsp/filters/CrossLow10k.h"
#include "dsp/filters/LP4k2_6P.h"
#include "dsp/filters/OnePole.h"
#include "dsp/filters/SpringLowpassFilter.h"
#include "dsp/oscillators/WavetableCosOsc.h"
#include "dsp/oscillators/WavetableSineOsc.h"
#include "engines/ReverbEngineBase.h"
#include "engines/SpringReverbChunkedCore.h"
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
    statement of the signal path; the chunked core (SpringReverbChunkedCore,
    which the engine owns) is the fast path that normally runs, and must match
    the reference bit for bit (setPerSampleCore selects the reference, for
    tests). */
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

    /** Each lane's taps and feedbacks for this block, in the StereoOn form or not. */
    SpringBlockSettings blockSettings (bool stereoForm) const noexcept;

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
    void core (float* const* buffers, int n, const SpringBlockSettings& s) noexcept;
    template <typename Wiring>
    void lowChirpSection (double* v, double gain, int last) noexcept;
    template <typename Wiring>
    void twoTimesSection (double* v, double gain, int last) noexcept;
    template <typename Wiring>
    void highBandSection (double* g, double gain, int mask) noexcept;

    // The chunked core reads and writes the blocks and states below as the
    // per-sample core does; its scratch is its own.
    friend class SpringReverbChunkedCore;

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
    SpringReverbChunkedCore chunkedCore;
    std::atomic<bool> perSampleCore { false };
    std::atomic<float> shelfGainSetting { 0.0f };   // dB, from setTone
    std::atomic<float> shelfGainRequested { 0.0f }; // dB, the setting when updateToneFilters asked
    std::atomic<bool> shelfUpdatePending { false };

    JUCE_DECLARE_NON_COPYABLE (SpringReverb)
};
