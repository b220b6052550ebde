#pragma once

#include "dsp/base/DoublePair.h"
#include "dsp/base/DspBase.h"
#include "dsp/base/PublishedSet.h"

/** One-pole lowpass y = b0 x - a1 y[-1], with a highpass output (input minus
    the lowpass) that shares the same state. Silent until recalculate().

    The per-sample operations are final and inline, so calls through the
    concrete type (the engines hold the filters by value) compile to a few
    multiply-adds. recalculate() may run on a parameter thread while audio is
    processed; b0 and a1 are handed over together. */
class OnePole : public ModuleBase
{
public:
    struct Coefficients
    {
        double b0 = 0.0;
        double a1 = 0.0;
    };

    OnePole();

    void setCutoff (float hz) noexcept { cutoff = hz; }
    float getCutoff() const noexcept { return cutoff; }

    void reset() override;
    void initialise() override;
    void recalculate() override;

    void processStereoSample (double& left, double& right) noexcept final
    {
        const auto& c = coefficients.read();
        left = step (c, left, stateLeft);
        right = step (c, right, stateRight);
    }

    void processMonoSample (double& sample) noexcept final
    {
        sample = step (coefficients.read(), sample, stateLeft);
    }

    void processStereoHighpass (double& left, double& right) noexcept
    {
        const auto& c = coefficients.read();
        left -= step (c, left, stateLeft);
        right -= step (c, right, stateRight);
    }

    void processMonoHighpass (double& sample) noexcept
    {
        sample -= step (coefficients.read(), sample, stateLeft);
    }

    /** processStereoHighpass with both channels in one value. */
    DoublePair::Pair processPairHighpass (DoublePair::Pair x) noexcept
    {
        const auto& c = coefficients.read();
        const DoublePair::Pair y = c.b0 * x - c.a1 * DoublePair::Pair (stateLeft, stateRight);
        stateLeft = y[0];
        stateRight = y[1];
        return x - y;
    }

    /** The set the next sample will use; call it from the processing thread. */
    const Coefficients& getCoefficients() const noexcept { return coefficients.read(); }

    /** The lowpass state of a channel (0 left or mono, 1 right), for an owner
        that steps several filters together with lowpassStep. */
    double& stateOf (int channel) noexcept { return channel == 0 ? stateLeft : stateRight; }

    /** One lowpass step, as the processing calls above take it. */
    static double lowpassStep (const Coefficients& c, double in, double& state) noexcept { return step (c, in, state); }

protected:
    void setCoefficients (double b0, double a1) noexcept { coefficients.publish ({ b0, a1 }); }

    float cutoff = 0.0f;
    double stateLeft = 0.0;
    double stateRight = 0.0;

private:
    static double step (const Coefficients& c, double in, double& state) noexcept
    {
        const double y = c.b0 * in - c.a1 * state;
        state = y;
        return y;
    }

    PublishedSet<Coefficients> coefficients;
};
