/*
 * Abstract block effect: subclasses supply mono and stereo processing, parameter names, defaults
 * and change handling, block-size and dry-buffer setup, and preparation. This base only stores the
 * parameter pointer, parameter count, maximum block size and tempo (120 at start), which the
 * default getters return.
 */
#pragma once

#include "engines/FxModuleBase.h"

/** Block-processing effect with normalised (0 to 1) parameters. */
class FxBase : public FxModuleBase
{
public:
    FxBase() noexcept = default;

    virtual void processStereo (float* left, float* right, int n) = 0;
    virtual void processMono (float* samples, int n) = 0;
    virtual void setParameter (int index, float value) = 0;
    virtual void parameterChanged (int index) = 0;
    virtual float getDefaultValue (int index) = 0;
    /* Reads 0 until a subclass sets parameters, then the value stored at index. */
    virtual float getParameter (int index) { return parameters != nullptr ? parameters[index] : 0.0f; }
    virtual float* getParameterArray() { return parameters; }
    virtual const char* getParameterName (int index) = 0;
    virtual int getNumParameters() { return numParameters; }
    virtual void setMaxBlockSize (int n, bool reallocate) = 0;
    virtual int getMaxBlockSize() { return maxBlockSize; }
    virtual void allocateDryBuffers (int n, bool reallocate) = 0;
    virtual void setTempo (float newTempo) { tempo = newTempo; }
    virtual float getTempo() { return tempo; }
    virtual void prepareForPlay() = 0;

protected:
    /* Null until a subclass points it at its values. */
    float* parameters = nullptr;
    int numParameters = 0;
    int maxBlockSize = 0;
    float tempo = 120.0f;
};
