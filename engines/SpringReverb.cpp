/*
 * Sets up the spring reverb engine. It fills a seeded noise table and gives each loop line its
 * noise start, passes the rate, reset, initialise, recalculate and memory-visit calls on to every
 * DSP block, and derives per-rate decimations, loop lengths, taps and ring sizes. setSampleRate
 * picks a rate band and then calls setLoopModels, which builds each spring's prime-length loops
 * and calls updateTaps. sizeMemories then grows the rings and delay lines to the farthest tap.
 * Decay and tone go through tapers into atomic feedbacks and a shelf gain, and shelf coefficients
 * reach the processing thread through a pending flag that takeToneRequest consumes.
 */
#include "engines/SpringReverb.h"
#include "dsp/base/Primes.h"
#include "dsp/base/SampleRateBands.h"
#include <algorithm>
#include <cmath>

namespace
{
    struct Decimation
    {
        int low;  // the low chirp runs on one sample in this many
        int high; // the high chirp runs on one in this many (a power of two)
    };

    // Per sample-rate band: the low chirps near 7.4 to 8.8 kHz (band 3 on the
    // doubled rate), the high chirps near 22 to 24 kHz.
    constexpr Decimation decimationByBand[SampleRateBands::numBands] = {
        { 3, 1 }, { 3, 1 }, { 5, 2 }, { 11, 2 }, { 10, 4 }, { 11, 4 }, { 20, 8 }, { 22, 8 }
    };

    struct Modulation
    {
        float aLowDepth, aHighDepth, bLowDepth, bHighDepth; // samples
        float aInputGain, bInputGain;                       // samples at full LFO swing
    };

    // The 22050 Hz settings, scaled by each band's nominal rate / 22050.
    constexpr Modulation modulationByBand[SampleRateBands::numBands] = {
        { 3.0f, 1.5f, 5.0f, 2.5f, 6.5f, 4.5f },
        { 3.2653062f, 1.6326531f, 5.442177f, 2.7210884f, 7.07483f, 4.897959f },
        { 6.0f, 3.0f, 10.0f, 5.0f, 13.0f, 9.0f },
        { 6.5306125f, 3.2653062f, 10.884354f, 5.442177f, 14.14966f, 9.795918f },
        { 12.0f, 6.0f, 20.0f, 10.0f, 26.0f, 18.0f },
        { 13.061225f, 6.5306125f, 21.768707f, 10.884354f, 28.29932f, 19.591837f },
        { 24.0f, 12.0f, 40.0f, 20.0f, 52.0f, 36.0f },
        { 26.12245f, 13.061225f, 43.537415f, 21.768707f, 56.59864f, 39.183674f },
    };

    // setSampleRate compares the band against this to set highRate and to give resampleFilter its
    // fs and 2 fs rates.
    constexpr int twoTimesBand = 3; // 46000 to 68000 Hz

    /** The linear congruential generator the noise table and start indices come from. */
    struct NoiseGenerator
    {
        uint32_t state;

        int next() noexcept
        {
            state = state * 214013u + 2531011u;
            // Keeps bits 16 to 30 of the state, so each value lies in 0..32767, and dividing by
            // 32767 maps it onto [0, 1].
            return (int) ((state >> 16) & 0x7FFFu);
        }
    };
} // namespace

SpringReverb::SpringReverb()
{
    // The table and the lines' start indices are in place before the frame's
    // closing reset, which puts each line's noise walk at its start.
    fillNoiseTable();
    setLoopModels(); // memories for the default rate, until one is set
    // Sizing needs the loop lengths and second taps that setLoopModels has just computed, so it
    // must come after it.
    sizeMemories();
    finishConstruction (ParameterTable::engineNames[reverbType]);
}

void SpringReverb::fillNoiseTable()
{
    // The fixed seed gives the same table and start indices on every construction. The start draws
    // continue the sequence after the table's 65536 draws.
    NoiseGenerator generator { noiseSeed };
    for (auto& value : noiseTable)
        value = (float) generator.next() / 32767.0f;

    for (auto& line : loopDelay)
    {
        // A draw in [0, 1] scaled to 0..65535. The clamp bounds it by the table's last index.
        const int start = (int) ((float) generator.next() / 32767.0f * 65535.0f);
        line.setNoiseTable (noiseTable);
        line.setNoiseStart (std::clamp (start, 0, noiseTableSize - 1));
    }
}

// Calls fn on each block in a fixed order. The resample filters are skipped only when
// withResampleFilters is false, as setSampleRate asks.
template <typename Fn>
void SpringReverb::forEachBlock (Fn&& fn, bool withResampleFilters)
{
    for (auto& b : lowChirp) fn (b);
    for (auto& b : highChirp) fn (b);
    for (auto& b : highBandDelay) fn (b);
    fn (sineLfo);
    fn (cosineLfo);
    for (auto& b : loopDelay) fn (b);
    for (auto& b : crossHigh) fn (b);
    for (auto& b : crossLow) fn (b);
    for (auto& b : toneShelf) fn (b);
    fn (inputHighpass);
    for (auto& b : lowLoopHighpass) fn (b);
    for (auto& b : highLoopHighpass) fn (b);
    fn (springEq);
    fn (outputLowpass);
    for (auto& b : lowPreFilter) fn (b);
    for (auto& b : lowPostFilter) fn (b);
    if (withResampleFilters)
        for (auto& b : resampleFilter) fn (b);
}

//==============================================================================
void SpringReverb::setSampleRate (float fs)
{
    ReverbEngineBase::setSampleRate (fs);
    // resampleFilter keeps its rates outside the two-times band, where it is not used.
    forEachBlock ([fs] (DspBase& b) { b.setSampleRate (fs); }, false);

    // The decimations come from the band before setLoopModels runs, because the band delay's chirp
    // reads highDecimation.
    const int band = SampleRateBands::bandForRate (fs);
    highRate = false;
    lowDecimation = decimationByBand[band].low;
    // The low counter wraps after lowDecimationLast, and the high counter is masked, which needs
    // highDecimation to be a power of two. For example, band 4 gives low 10 with last 9, and high
    // 4 with mask 3.
    lowDecimationLast = lowDecimation - 1;
    highDecimation = decimationByBand[band].high;
    highDecimationMask = highDecimation - 1;

    if (band == twoTimesBand)
    {
        highRate = true;
        // Filters 0 to 3 run at fs: 0 and 1 before zero-stuffing, and 2 and 3 on every second
        // interpolated row. Filters 4 to 7 run on the doubled-rate rows.
        for (int i = 0; i < 4; ++i)
            resampleFilter[i].setSampleRate (fs);
        for (int i = 4; i < 8; ++i)
            resampleFilter[i].setSampleRate (2.0f * fs);
    }

    // The loops' lengths depend on the rate alone; preparation sets them again.
    setLoopModels();
    sizeMemories();
}

void SpringReverb::sizeMemories()
{
    // Room beyond the farthest read for a chunk's read-ahead, so the chunked
    // core runs at every rate.
    int farthestTap = 0;
    for (int i = 0; i < numLoops; ++i)
        farthestTap = std::max ({ farthestTap, loopLength[i], secondTap[i] });
    // Rounding up to a power of two lets ringMask wrap indices with a bitwise and. The extra
    // maxChunk + 1 covers the writes a run makes ahead of its reads.
    const int ringSize = juce::nextPowerOfTwo (farthestTap + SpringReverbChunkedCore::maxChunk + 1);
    // Reallocates only when the size changes. assign zeroes both channels' halves, and the write
    // index restarts at 0 to match.
    if (ringSize != ringMask + 1)
    {
        ringStorage.assign (2 * (size_t) ringSize, 0.0);
        ringMask = ringSize - 1;
        inputRing[0] = ringStorage.data();
        inputRing[1] = ringStorage.data() + ringSize;
        ringWriteIndex = 0;
    }

    // The LFOs are unipolar: modulation inputs stay within [0, 1].
    for (auto& line : loopDelay)
    {
        const int size = (int) std::ceil (line.getFarthestReach (1.0f)) + SpringReverbChunkedCore::maxChunk + 1;
        // Compares against the rounded size, so a line is resized only when its power-of-two
        // memory would change.
        if (juce::nextPowerOfTwo (size) != line.getMemorySize())
            line.setMemorySize (size);
    }
}

void SpringReverb::reset()
{
    forEachBlock ([] (DspBase& b) { b.reset(); });

    std::fill (std::begin (loopState), std::end (loopState), 0.0);
    std::fill (std::begin (highLoopValue), std::end (highLoopValue), 0.0);
    // With both counters at 0, the first sample after a reset is a firing for both chirps.
    lowDecimationCounter = 0;
    highDecimationCounter = 0;
    BlockMemory::clearUnlessClean (ringStorage.data(), ringStorage.size() * sizeof (double), ringKnownClean);
    ringWriteIndex = 0;
}

void SpringReverb::visitMemories (MemoryVisitor& visitor)
{
    forEachBlock ([&visitor] (DspBase& b) { b.visitMemories (visitor); });
    visitor.visit (ringStorage.data(), ringStorage.size() * sizeof (double), ringKnownClean);
}

void SpringReverb::initialise()
{
    forEachBlock ([] (DspBase& b) { b.initialise(); });
    ReverbEngineBase::initialise();
}

void SpringReverb::recalculate()
{
    forEachBlock ([] (DspBase& b) { b.recalculate(); });
    ReverbEngineBase::recalculate();
}

//==============================================================================
int SpringReverb::chirpTerm (float fs, float chirpHz, float coefficient) noexcept
{
    const float e = fs * 0.5f / chirpHz;
    // Worked example at 44100 Hz, 4350 Hz and c = 0.7: e = 5.069, (0.3 / 1.7) × 506.9 = 89.45,
    // which truncates to 89.
    return (int) ((1.0f - coefficient) / (1.0f + coefficient) * (e * 100.0f));
}

void SpringReverb::setSpringModel (int lowLoop, int highLoop, ChirpFractionalDelay& bandDelay, float seconds,
                                   float chirpHz, float coefficient, float bandDelayCoefficient)
{
    // The loop is shortened by the chirp's own delay, so the spring's period stays `seconds`.
    const float e = sampleRate * 0.5f / chirpHz;
    const int k = chirpTerm (sampleRate, chirpHz, coefficient);
    // At 44100 Hz, spring A gives 2646 − 89 = 2557 samples, and nextPrime is taken of that.
    const int low = nextPrime ((int) std::nearbyint (sampleRate * seconds - (float) k));
    loopDelay[lowLoop].splitPrimeLengths (low, e);

    // The high loop is the low length over 2.3; for example, 2557 / 2.3 = 1111.7 rounds to 1112
    // before nextPrime.
    const int high = nextPrime ((int) std::nearbyint ((float) low / 2.3f));
    // The second argument grows with the rate and is 5 at 44100 Hz.
    loopDelay[highLoop].splitPrimeLengths (high, sampleRate * 5.0f / 44100.0f);

    bandDelay.computeChirpDelay (100.0f, (float) highDecimation, bandDelayCoefficient, 10000.0f);
}

void SpringReverb::setSpringModelA (float seconds, float chirpHz, float coefficient)
{
    setSpringModel (aLow, aHigh, highBandDelay[0], seconds, chirpHz, coefficient, -0.5f);
}

void SpringReverb::setSpringModelB (float seconds, float chirpHz, float coefficient)
{
    setSpringModel (bLow, bHigh, highBandDelay[1], seconds, chirpHz, coefficient, -0.566f);
}

void SpringReverb::updateTaps()
{
    for (int i = 0; i < numLoops; ++i)
        loopLength[i] = loopDelay[i].getLength();

    // The StereoOn form reads one channel's loops a little later than the other's.
    const float m = sampleRate * 7.0f / 44100.0f;
    // At 44100 Hz, m is 7 samples past each low loop's length. The high taps divide the high
    // loop's length by 2.3 again before adding m.
    secondTap[aLow] = nextPrime ((int) ((float) loopLength[aLow] + m));
    secondTap[bLow] = nextPrime ((int) ((float) loopLength[bLow] + m));
    secondTap[aHigh] = nextPrime ((int) ((float) loopLength[aHigh] / 2.3f + m));
    secondTap[bHigh] = nextPrime ((int) ((float) loopLength[bHigh] / 2.3f + m));
}

void SpringReverb::prepareFixedSettings()
{
    springEq.setChirpFrequency (4350.0f);

    lowChirp[0].setNumStages (100.0f);
    lowChirp[0].setCoefficient (0.7f);
    lowChirp[1].setNumStages (100.0f);
    lowChirp[1].setCoefficient (0.777f);

    highChirp[0].setNumStages (100.0f);
    highChirp[0].setCoefficient (-0.5f);
    highChirp[1].setNumStages (100.0f);
    highChirp[1].setCoefficient (-0.566f);

    setLoopModels();

    sineLfo.setFrequency (2.1f);
    cosineLfo.setFrequency (1.7f);
    springEq.setResonance (135.0f);
    springEq.setBandwidth (1500.0f);

    for (auto& f : lowLoopHighpass)
        f.setCutoff (40.0f);
    for (auto& f : highLoopHighpass)
        f.setCutoff (4200.0f);
    inputHighpass.setCutoff (135.0f);
}

void SpringReverb::setLoopModels()
{
    setSpringModelA (0.06f, 4350.0f, 0.7f);
    setSpringModelB (0.0677f, 4350.0f, 0.777f);

    // The band is looked up again from sampleRate, so this works both from the constructor's
    // default rate and after setSampleRate.
    const auto& mod = modulationByBand[SampleRateBands::bandForRate (sampleRate)];
    const float depths[numLoops] = { mod.aLowDepth, mod.bLowDepth, mod.aHighDepth, mod.bHighDepth };
    for (int i = 0; i < numLoops; ++i)
    {
        const bool springA = i == aLow || i == aHigh;
        auto& line = loopDelay[i];
        line.setModulationDepth (depths[i]);
        line.setModulationInputGain (springA ? mod.aInputGain : mod.bInputGain);
        // Springs A and B get different fold-back tap gains, and every loop gets the same split
        // factor.
        line.setTapGainA (springA ? 0.086249f : 0.095833f);
        line.setTapGainB (springA ? 0.096875f : 0.090625f);
        line.setSplitFactor (0.5f);
    }

    updateTaps();
}

void SpringReverb::prepareDerivedValues()
{
    // Re-applies the stored decay and tone so the four feedbacks and the shelf gain setting agree
    // with them before coefficients are computed.
    setDecay (decay.load (std::memory_order_relaxed));
    setTone (tone.load (std::memory_order_relaxed));

    // recalculate(), which preparation runs next, turns these settings into coefficients.
    shelfUpdatePending.store (false, std::memory_order_relaxed);
    setShelves (shelfGainSetting.load (std::memory_order_relaxed));
}

//==============================================================================
float SpringReverb::decayTaper (float x) noexcept
{
    // Maps 0 to 0 and 1 to 1. For example, 0.5 gives log 41 / log 81 ≈ 0.845, so most of the range
    // sits in the upper part of the knob.
    return std::log (80.0f * x + 1.0f) / std::log (81.0f);
}

float SpringReverb::toneTaper (float x) noexcept
{
    // 0.5 gives log 3.2225 / log 5.445 ≈ 0.69.
    return std::log (4.445f * x + 1.0f) / std::log (5.445f);
}

void SpringReverb::applyReverb (float value)
{
    setDecay (decayTaper (value));
}

void SpringReverb::applyTone (float value)
{
    setTone (toneTaper (value));
}

void SpringReverb::setDecay (float value) noexcept
{
    ReverbEngineBase::setDecay (value);
    for (auto& f : loopFeedback)
        f.store (-0.815f * value, std::memory_order_relaxed);
}

void SpringReverb::setTone (float value) noexcept
{
    ReverbEngineBase::setTone (value);
    // Tone 1 gives a 0 dB shelf, and tone 0 gives −6 dB; the gain is linear in between.
    shelfGainSetting.store (-6.0f * (1.0f - value), std::memory_order_relaxed);
}

void SpringReverb::updateToneFilters() noexcept
{
    shelfGainRequested.store (shelfGainSetting.load (std::memory_order_relaxed), std::memory_order_relaxed);
    // The release store pairs with the acquire exchange in takeToneRequest, so the requested gain
    // written before it is seen there.
    shelfUpdatePending.store (true, std::memory_order_release);
}

void SpringReverb::setShelves (float gainDb) noexcept
{
    for (auto& shelf : toneShelf)
        shelf.setHighShelf (BiquadFilter::highShelf, 1000.0f, 0.49497f, gainDb);
}

void SpringReverb::takeToneRequest() noexcept
{
    // The relaxed load skips the atomic exchange when nothing is pending. The exchange then lets
    // exactly one call take each request.
    if (! shelfUpdatePending.load (std::memory_order_relaxed) || ! shelfUpdatePending.exchange (false, std::memory_order_acquire))
        return;

    setShelves (shelfGainRequested.load (std::memory_order_relaxed));
    // The shelves are recalculated here on the processing thread, since setShelves alone only
    // stores the settings.
    for (auto& shelf : toneShelf)
        shelf.recalculate();
}
