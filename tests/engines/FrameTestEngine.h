#pragma once

#include "engines/ReverbEngineBase.h"

/** A trivial engine for exercising the shared frame: its core negates the
    signal, so any sample that came through the core is easy to tell apart. */
class FrameTestEngine final : public ReverbEngineBase
{
public:
    FrameTestEngine() { finishConstruction ("FrameTestEngine"); }

    void reset() override { ++resetCount; }
    int resetCount = 0;
    int coreBlocks = 0;

protected:
    void runCoreStereo (float* left, float* right, int n) noexcept override
    {
        ++coreBlocks;
        for (int i = 0; i < n; ++i)
        {
            left[i] = -left[i];
            right[i] = -right[i];
        }
    }

    void runCoreMono (float* samples, int n) noexcept override
    {
        ++coreBlocks;
        for (int i = 0; i < n; ++i)
            samples[i] = -samples[i];
    }

    void applyTone (float value) override { setTone (value); }
};
