#pragma once

#include "dsp/delays/DelayLineS.h"
#include "dsp/oscillators/WavetableCosOsc.h"
#include "dsp/oscillators/WavetableSineOsc.h"
#include "engines/ReverbEngineBase.h"
#include "engines/SampleLaneIO.h"
#include <algorithm>
#include <cstring>

/** Which parameter a tank engine glides per sample: Tone (its blend is heard
    per sample) or the decay (the loop gain itself, so Reverb moves smoothly). */
enum class TankGlide
{
    tone,
    decay
};

/** What differs between the tank engines around their networks; each engine
    holds one as `static constexpr TankDesign design`, next to its length tables. */
struct TankDesign
{
    float referenceRate;             // the rate the engine's lengths are given at
    float modulationDepth;           // samples at referenceRate
    EngineTools::PrimeRule primeRule; // how a scaled length becomes a prime
    TankGlide glide;
    float lfoRates[4];               // Hz, for the cosine, sine, cosine, sine LFOs in stage order
    bool preparationTakesStereoOn;   // false: a StereoOn change made before preparation still clears the network
};

/** What the tank engines (room, hall, plate, shimmer) do alike around their
    networks: the block lifecycle, the lengths scaled from the design's
    reference rate, four LFOs (cosine, sine, cosine, sine) for the four
    modulated stages, the 8 ms glide of Tone or decay, and the stereo core
    that clears the network when StereoOn changed since the last stereo block
    and then runs either the engine's shared network or its per-channel one.

    Engine supplies:
    - `static constexpr TankDesign design`;
    - forEachBlock (fn), calling fn on each of its blocks (the LFOs through forEachOscillator);
    - setLengths (float b), setting every length for b = fs / design.referenceRate;
    - runShared (float*, float*, int, double d) and runSeparate<V> (float*, float*, int, double d)
      for V = double (mono, right null) and SamplePair (one network per channel); d is the
      decay read once per block (an engine that glides the decay takes nextDecay() per sample). */
template <typename Engine>
class TankEngine : public ReverbEngineBase
{
public:
    static constexpr int numStages = 4;

    /** Passes fs to every block, sets the glide, then the engine's lengths:
        setting a length reallocates and clears, so a new rate starts from silence. */
    void setSampleRate (float fs) final
    {
        ReverbEngineBase::setSampleRate (fs);
        engine().forEachBlock ([fs] (DspBase& block) { block.setSampleRate (fs); });
        smoothingCoefficient = EngineTools::smoothingCoefficient (fs);
        engine().setLengths (fs / Engine::design.referenceRate);
    }

    /** Clears every block, the glide (it restarts from 0) and the loop feedback. */
    void reset() override
    {
        engine().forEachBlock ([] (DspBase& block) { block.reset(); });
        smoothed = 0.0f;
        feedback[0] = feedback[1] = 0.0;
    }

    void initialise() final
    {
        engine().forEachBlock ([] (DspBase& block) { block.initialise(); });
        ReverbEngineBase::initialise();
    }

    void recalculate() override
    {
        engine().forEachBlock ([] (DspBase& block) { block.recalculate(); });
        ReverbEngineBase::recalculate();
    }

    void visitMemories (MemoryVisitor& visitor) override
    {
        engine().forEachBlock ([&visitor] (DspBase& block) { block.visitMemories (visitor); });
    }

    // Read-outs of the glide for tests.
    float getSmoothedTone() const noexcept
    {
        static_assert (Engine::design.glide == TankGlide::tone, "this engine glides the decay");
        return smoothed;
    }

    float getSmoothedDecay() const noexcept
    {
        static_assert (Engine::design.glide == TankGlide::decay, "this engine glides the tone");
        return smoothed;
    }

protected:
    TankEngine() = default;

    void runCoreStereo (float* left, float* right, int n) noexcept final
    {
        const bool shared = stereoOn.load (std::memory_order_relaxed);
        if (shared != lastStereoOn)
        {
            lastStereoOn = shared;
            reset();
        }

        if (shared)
            engine().runShared (left, right, n, currentDecay());
        else
            engine().template runSeparate<SamplePair> (left, right, n, currentDecay());
    }

    // The mono core never looks at StereoOn.
    void runCoreMono (float* samples, int n) noexcept final
    {
        engine().template runSeparate<double> (samples, nullptr, n, currentDecay());
    }

    /** Preparation starts the glide at its target. */
    void prepareDerivedValues() final
    {
        smoothed = glideTarget();
        if (Engine::design.preparationTakesStereoOn)
            lastStereoOn = stereoOn.load (std::memory_order_relaxed);
    }

    // Scaling from the design's reference rate, for the engine's setLengths.

    static int scaledLength (float b, int referenceLength) noexcept
    {
        return EngineTools::scaledPrimeLength (b, referenceLength, Engine::design.primeRule);
    }

    /** An offset of 0 reads the oldest sample held at every rate, so it stays 0. */
    static int scaledTapOffset (float b, int referenceOffset) noexcept
    {
        return referenceOffset == 0 ? 0 : scaledLength (b, referenceOffset);
    }

    static int modulationDepth (float b) noexcept { return (int) (b * Engine::design.modulationDepth); }

    /** The sum over the stages, in stage order, of weights[k] times the tap of
        lines[k] at offsets[k], read after this sample's writes. */
    template <typename V>
    static V weightedTaps (const DelayLineS (&lines)[numStages], const int* offsets, const double* weights) noexcept
    {
        V sum {};
        for (int k = 0; k < numStages; ++k)
        {
            V tap;
            SampleLanes::tap (lines[k], offsets[k], tap);
            sum = sum + weights[k] * tap;
        }
        return sum;
    }

    /** For the engine's prepareFixedSettings. */
    void setOscillatorRates() noexcept
    {
        lfo1.setFrequency (Engine::design.lfoRates[0]);
        lfo2.setFrequency (Engine::design.lfoRates[1]);
        lfo3.setFrequency (Engine::design.lfoRates[2]);
        lfo4.setFrequency (Engine::design.lfoRates[3]);
    }

    template <typename Fn>
    void forEachOscillator (Fn&& fn)
    {
        fn (lfo1);
        fn (lfo2);
        fn (lfo3);
        fn (lfo4);
    }

    /** The tone, one glide step on, in single precision. */
    inline double nextTone() noexcept
    {
        static_assert (Engine::design.glide == TankGlide::tone, "this engine glides the decay");
        return nextGlide();
    }

    /** nextTone for n samples. A glide that has settled (a step leaves the
        value as it was) gives that value from then on, so the rest of the
        run is filled without stepping; a target set meanwhile is taken at
        the next run, as the decay is at the next block. */
    void nextToneRun (double* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const float before = smoothed;
            out[i] = nextTone();
            if (std::memcmp (&before, &smoothed, sizeof (float)) == 0)
            {
                std::fill (out + i + 1, out + n, out[i]);
                return;
            }
        }
    }

    /** The decay, one glide step on, in single precision. */
    inline double nextDecay() noexcept
    {
        static_assert (Engine::design.glide == TankGlide::decay, "this engine glides the tone");
        return nextGlide();
    }

    /** One value from each LFO, in this order, every sample whichever core runs. */
    inline void nextModulation (float (&m)[numStages]) noexcept
    {
        m[0] = lfo1.nextSample();
        m[1] = lfo2.nextSample();
        m[2] = lfo3.nextSample();
        m[3] = lfo4.nextSample();
    }

    /** nextModulation for n samples, each LFO's values in its own row. */
    template <int rowLength>
    void nextModulationRun (float (&rows)[numStages][rowLength], int n) noexcept
    {
        jassert (n <= rowLength);
        lfo1.nextSamples (rows[0], n);
        lfo2.nextSamples (rows[1], n);
        lfo3.nextSamples (rows[2], n);
        lfo4.nextSamples (rows[3], n);
    }

    double feedback[2] {}; // the loop's previous output, left (or mono) and right

private:
    Engine& engine() noexcept { return static_cast<Engine&> (*this); }
    double currentDecay() const noexcept { return (double) decay.load (std::memory_order_relaxed); }

    float glideTarget() const noexcept
    {
        return (Engine::design.glide == TankGlide::tone ? tone : decay).load (std::memory_order_relaxed);
    }

    inline double nextGlide() noexcept
    {
        const float target = glideTarget();
        smoothed = target + (smoothed - target) * smoothingCoefficient;
        return (double) smoothed;
    }

    float smoothingCoefficient = 0.0f;
    float smoothed = 0.0f;
    WavetableCosOsc lfo1;
    WavetableSineOsc lfo2;
    WavetableCosOsc lfo3;
    WavetableSineOsc lfo4;
    bool lastStereoOn = false;
};
