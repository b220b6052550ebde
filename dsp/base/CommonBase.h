#pragma once

/** Small root of the gain smoothers; not a DspBase. */
class CommonBase
{
public:
    CommonBase() noexcept = default;
    virtual ~CommonBase() = default;

    virtual void setSampleRate (float fs) { sampleRate = fs; }
    virtual void initialise() {}
    virtual void processStereoSample (double& left, double& right) noexcept = 0;
    virtual void processMonoSample (double& sample) noexcept = 0;

protected:
    float sampleRate = 44100.0f;
};
