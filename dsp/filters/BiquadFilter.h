#pragma once

#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include "dsp/base/PublishedSet.h"

/** Second-order filter, direct form I, with the audio-EQ-cookbook responses.
    The spring engine uses it as its tone high shelf; it is a lowpass unless
    a type is chosen. Silent until recalculate(). The gain stays within
    +-20 dB. recalculate() may run on a parameter thread while audio is
    processed; the five coefficients are handed over together. */
class BiquadFilter final : public ModuleBase
{
public:
    enum Type
    {
        lowpass = 0,
        highpass,
        bandpass, // 0 dB peak gain
        notch,
        peaking,
        lowShelf,
        highShelf
    };

    struct Coefficients
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    BiquadFilter();

    void setFrequency (float hz) noexcept { frequency = hz; }
    void setQ (float newQ) noexcept { q = newQ; }
    void setGain (float db) noexcept { gainDb = limitGain (db); }
    void setTypeHighShelf() noexcept { type = highShelf; }
    /** The first argument is not used: this always selects the high shelf. */
    void setHighShelf (int kind, float hz, float newQ, float db) noexcept;
    /** Any response of the table; a number outside it passes the signal through. */
    void setType (int newType) noexcept { type = newType; }

    int getType() const noexcept { return type; }
    float getFrequency() const noexcept { return frequency; }
    float getQ() const noexcept { return q; }
    float getGain() const noexcept { return gainDb; }
    const Coefficients& getCoefficients() const noexcept { return coefficients.read(); }

    void reset() override;
    void initialise() override;
    void recalculate() override;

    void processStereoSample (double& left, double& right) noexcept override
    {
        const auto& c = coefficients.read();
        left = step (c, 0, left);
        right = step (c, 1, right);
    }

    void processMonoSample (double& sample) noexcept override
    {
        sample = step (coefficients.read(), 0, sample);
    }

    /** processStereoSample with both channels in one value. */
    DoublePair::Pair processPair (DoublePair::Pair x) noexcept
    {
        return step (coefficients.read(), 0, x);
    }

private:
    /** Each value's channels side by side, so both step as one pair. */
    struct Memory
    {
        double y1[2] {}, y2[2] {}, x1[2] {}, x2[2] {};
    };

    // T is double (channel `lane`) or DoublePair::Pair (both, from lane 0).
    template <typename T>
    T step (const Coefficients& c, int lane, T x) noexcept
    {
        using DoublePair::load;
        Memory& m = memory;
        const T y = c.b0 * x + c.b1 * load<T> (m.x1 + lane) + c.b2 * load<T> (m.x2 + lane)
                    - c.a1 * load<T> (m.y1 + lane) - c.a2 * load<T> (m.y2 + lane);
        DoublePair::store (m.x2 + lane, load<T> (m.x1 + lane));
        DoublePair::store (m.x1 + lane, x);
        DoublePair::store (m.y2 + lane, load<T> (m.y1 + lane));
        DoublePair::store (m.y1 + lane, y);
        return y;
    }

    static float limitGain (float db) noexcept { return db > 20.0f ? 20.0f : (db < -20.0f ? -20.0f : db); }

    int type = lowpass;
    float frequency = 1000.0f;
    float q = 0.707f;
    float gainDb = 0.0f;
    PublishedSet<Coefficients> coefficients;
    Memory memory;
};
