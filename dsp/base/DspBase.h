#pragma once

class MemoryVisitor;

/** Root of every signal-processing block and engine: a sample rate, a display
    name and the virtual lifecycle operations (rate, reset, defaults, coefficients). */
class DspBase
{
public:
    DspBase() noexcept = default;
    virtual ~DspBase() = default;

    virtual void setSampleRate (float fs) { sampleRate = fs; }
    virtual float getSampleRate() const noexcept { return sampleRate; }
    virtual const char* getName() const noexcept { return name != nullptr ? name : ""; }
    virtual void resetAndInit()
    {
        reset();
        initialise();
    }
    virtual void reset() {}
    virtual void forwardReset() { reset(); }
    virtual void initialise() {}
    virtual void recalculate() {}

    /** Shows the visitor every memory that reset() zeroes (see BlockMemory.h). */
    virtual void visitMemories (MemoryVisitor&) {}

protected:
    float sampleRate = 44100.0f;
    const char* name = "DspBase";
};

/** A block that processes one sample, or one stereo pair, per call, in place.
    The mono form runs on the left channel's state only. */
class ModuleBase : public DspBase
{
public:
    ModuleBase() noexcept { name = "ModuleBase"; }

    virtual void processStereoSample (double& left, double& right) noexcept = 0;
    virtual void processMonoSample (double& sample) noexcept = 0;
};
