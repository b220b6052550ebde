#pragma once

#include "DspBase.h"
#include "PublishedSet.h"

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
        left = step (c, leftMemory, left);
        right = step (c, rightMemory, right);
    }

    void processMonoSample (double& sample) noexcept override
    {
        sample = step (coefficients.read(), leftMemory, sample);
    }

private:
    struct Memory
    {
        double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
    };

    static double step (const Coefficients& c, Memory& m, double x) noexcept
    {
        const double y = c.b0 * x + c.b1 * m.x1 + c.b2 * m.x2 - c.a1 * m.y1 - c.a2 * m.y2;
        m.x2 = m.x1;
        m.x1 = x;
        m.y2 = m.y1;
        m.y1 = y;
        return y;
    }

    static float limitGain (float db) noexcept { return db > 20.0f ? 20.0f : (db < -20.0f ? -20.0f : db); }

    int type = lowpass;
    float frequency = 1000.0f;
    float q = 0.707f;
    float gainDb = 0.0f;
    PublishedSet<Coefficients> coefficients;
    Memory leftMemory, rightMemory;
};
