#pragma once

#include "engines/FxBase.h"
#include <juce_events/juce_events.h>

/** An effect that can be wired into a module graph: channel and output modes,
    routing indices and an action broadcaster for layout announcements. */
class ModuleModel : public FxBase,
                    public juce::ActionBroadcaster
{
public:
    ModuleModel() noexcept { name = "ModuleModel"; }

    void processStereo (float*, float*, int) override {}
    void processMono (float*, int) override {}

    virtual void setChannelMode (int mode) { channelMode = mode; }
    virtual int getChannelMode() { return channelMode; }
    virtual void setOutputMode (int mode) { outputMode = mode; }
    virtual int getOutputMode() { return outputMode; }
    virtual bool isGenerator() { return false; }
    virtual void setInputIndex (int index) { inputIndex = index; }
    virtual int getInputIndex() { return inputIndex; }
    virtual void setOutputIndex (int index) { outputIndex = index; }
    virtual int getOutputIndex() { return outputIndex; }
    virtual bool getFlag() { return flag; }
    virtual void setFlag() { flag = true; }
    virtual void clearFlag() { flag = false; }

    /** Dispatches a block by channel mode: 1 = mono (a copied into b), 2 = stereo. */
    virtual void process (float* a, float* b, int n);

protected:
    bool flag = false;
    int inputIndex = 0;
    int outputIndex = 0;
    int channelMode = 1;
    int outputMode = 1;
};
