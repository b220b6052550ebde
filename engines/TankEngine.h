#pragma once

#include "ReverbEngineBase.h"
#include "SampleLaneIO.h"
#include "../dsp/DelayLineS.h"
#include "../dsp/WavetableCosOsc.h"
#include "../dsp/WavetableSineOsc.h"

/** What the tank engines do alike around their networks: four
    LFOs (cosine, sine, cosine, sine) for the four modulated tank stages, the
    per-sample tone smoothing, and the stereo core that clears the network
    when StereoOn changed since the last stereo block and then runs either the
    engine's shared tank or its per-channel network.

    Engine supplies runShared (float*, float*, int, double d) and
    runSeparate<V> (float*, float*, int, double d) for V = double (mono, right
    null) and SamplePair (one network per channel); d is the decay, read once
    per block. The lifecycle helpers below also need forEachBlock (fn), which
    calls fn on each of the engine's blocks (the LFOs through forEachOscillator). */
template <typename Engine>
class TankEngine : public ReverbEngineBase
{
public:
    static constexpr int numStages = 4;

    float getSmoothedTone() const noexcept { return smoothedTone; }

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

    // Lifecycle steps over all of the engine's blocks, for its own overrides
    // (not virtual, so an engine that walks its blocks itself need not provide forEachBlock).

    /** Passes fs to every block and sets the smoothing; the engine then sets its lengths. */
    void setBlockRates (float fs)
    {
        ReverbEngineBase::setSampleRate (fs);
        engine().forEachBlock ([fs] (DspBase& block) { block.setSampleRate (fs); });
        smoothingCoefficient = EngineTools::smoothingCoefficient (fs);
    }

    /** Clears every block, the tone glide and the loop feedback. */
    void resetNetwork()
    {
        engine().forEachBlock ([] (DspBase& block) { block.reset(); });
        smoothedTone = 0.0f;
        feedback[0] = feedback[1] = 0.0;
    }

    void initialiseBlocks()
    {
        engine().forEachBlock ([] (DspBase& block) { block.initialise(); });
        ReverbEngineBase::initialise();
    }

    void visitBlockMemories (MemoryVisitor& visitor)
    {
        engine().forEachBlock ([&visitor] (DspBase& block) { block.visitMemories (visitor); });
    }

    void recalculateBlocks()
    {
        engine().forEachBlock ([] (DspBase& block) { block.recalculate(); });
        ReverbEngineBase::recalculate();
    }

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

    /** A tap offset scaled like the lengths; an offset of 0 reads the oldest sample held and stays 0. */
    static int scaledTapOffset (float b, int reference, EngineTools::PrimeRule rule) noexcept
    {
        return reference == 0 ? 0 : EngineTools::scaledPrimeLength (b, reference, rule);
    }

    /** Preparation starts the tone at its target, with no glide, and takes StereoOn as run. */
    void prepareDerivedValues() override
    {
        smoothedTone = tone.load (std::memory_order_relaxed);
        lastStereoOn = stereoOn.load (std::memory_order_relaxed);
    }

    void setOscillatorRates() noexcept
    {
        lfo1.setFrequency (0.4f);
        lfo2.setFrequency (0.4f);
        lfo3.setFrequency (0.5f);
        lfo4.setFrequency (0.5f);
    }

    template <typename Fn>
    void forEachOscillator (Fn&& fn)
    {
        fn (lfo1);
        fn (lfo2);
        fn (lfo3);
        fn (lfo4);
    }

    /** The tone follows its target with the 8 ms smoothing, in single precision. */
    inline double nextTone() noexcept
    {
        const float target = tone.load (std::memory_order_relaxed);
        smoothedTone = target + (smoothedTone - target) * smoothingCoefficient;
        return (double) smoothedTone;
    }

    /** One value from each LFO, in this order, every sample whichever core runs. */
    inline void nextModulation (float (&m)[numStages]) noexcept
    {
        m[0] = lfo1.nextSample();
        m[1] = lfo2.nextSample();
        m[2] = lfo3.nextSample();
        m[3] = lfo4.nextSample();
    }

    float smoothingCoefficient = 0.0f;
    float smoothedTone = 0.0f;
    WavetableCosOsc lfo1;
    WavetableSineOsc lfo2;
    WavetableCosOsc lfo3;
    WavetableSineOsc lfo4;
    bool lastStereoOn = false;
    double feedback[2] {}; // the last stage's previous output, left (or mono) and right

private:
    Engine& engine() noexcept { return static_cast<Engine&> (*this); }
    double currentDecay() const noexcept { return (double) decay.load (std::memory_order_relaxed); }
};
