#pragma once

/*  The C interface of the SolmiraHX2719Aax module.

    The module exports the seven entry points an AAX host looks for, by name,
    with plain C signatures of our own: this layer stands in for the AAX SDK
    and JUCE's AAX wrapper, neither of which exists on Linux. A host-like
    caller loads the module, starts it, reads the description, creates effects
    through the class factory, and shuts it down again:

        ACFStartup -> ACFRegisterPlugin / ACFRegisterComponent
                   -> ACFGetClassFactory -> create, prepare, process, chunks, destroy
                   -> ACFCanUnloadNow -> ACFShutdown

    Every call returns a SolmiraAaxResult; pointers handed out stay valid
    until the last ACFShutdown. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The module is built with hidden symbols; only these names leave it. */
#if defined (_WIN32)
 #define SOLMIRA_AAX_EXPORT __declspec (dllexport)
#elif defined (__GNUC__)
 #define SOLMIRA_AAX_EXPORT __attribute__ ((visibility ("default")))
#else
 #define SOLMIRA_AAX_EXPORT
#endif

typedef int32_t SolmiraAaxResult;

enum
{
    SolmiraAax_Ok = 0,
    SolmiraAax_NotStarted = -1,     /* ACFStartup has not run, or was undone */
    SolmiraAax_BadArgument = -2,    /* null pointer, index or value out of range */
    SolmiraAax_Unknown = -3,        /* no such component, effect, plug-in ID or chunk */
    SolmiraAax_Busy = -4,           /* effects are still alive */
    SolmiraAax_BufferTooSmall = -5, /* the chunk does not fit the caller's buffer */
    SolmiraAax_NotPrepared = -6     /* process before prepare */
};

/* What ACFGetSDKVersion reports: the version of this interface. */
#define SOLMIRA_AAX_INTERFACE_VERSION ((uint64_t) 1)

/* The one chunk an effect stores: the processor's whole state block. */
#define SOLMIRA_AAX_STATE_CHUNK_ID ((uint32_t) 0x6A756365) /* 'juce' */

/* The effect, as the module registers it. */
typedef struct
{
    const char* manufacturerCode; /* four characters */
    const char* productCode;      /* four characters */
    uint32_t manufacturerID;      /* the same four characters as a big-endian number */
    uint32_t productID;
    const char* name;             /* full name */
    const char* shortName;        /* for narrow host displays */
    const char* category;
    const char* effectID;         /* reverse-domain identifier, as in the preset documents */
    int32_t numComponents;        /* channel layouts, see SolmiraAaxComponentDescription */
    double tailLengthSeconds;     /* how long the output may ring once the input is silent;
                                     infinity: keep processing until the host stops */
} SolmiraAaxPluginDescription;

/* One registered channel layout of the effect, with its plug-in identifiers. */
typedef struct
{
    int32_t inputChannels;
    int32_t outputChannels;
    int32_t nativePluginID;     /* real-time processing */
    int32_t audioSuitePluginID; /* offline rendering */
} SolmiraAaxComponentDescription;

typedef struct SolmiraAaxEffect SolmiraAaxEffect;

/* Operations on effects of one class. Create with either plug-in ID of a
   component; its layout fixes the channel counts of process(). Parameter
   values are normalised (0 to 1). process() may run in place (inputs equal
   to outputs) and on any number of samples. */
typedef struct
{
    SolmiraAaxResult (*create) (int32_t pluginID, SolmiraAaxEffect** effect);
    SolmiraAaxResult (*destroy) (SolmiraAaxEffect* effect);

    SolmiraAaxResult (*prepare) (SolmiraAaxEffect* effect, double sampleRate, int32_t maximumBlockSize);
    SolmiraAaxResult (*process) (SolmiraAaxEffect* effect, const float* const* inputs,
                                 float* const* outputs, int32_t numSamples);

    SolmiraAaxResult (*getNumParameters) (SolmiraAaxEffect* effect, int32_t* count);
    SolmiraAaxResult (*getParameterID) (SolmiraAaxEffect* effect, int32_t index, char* destination, int32_t capacity);
    SolmiraAaxResult (*getParameter) (SolmiraAaxEffect* effect, int32_t index, float* value);
    SolmiraAaxResult (*setParameter) (SolmiraAaxEffect* effect, int32_t index, float value);

    SolmiraAaxResult (*getProgram) (SolmiraAaxEffect* effect, int32_t* index);
    SolmiraAaxResult (*setProgram) (SolmiraAaxEffect* effect, int32_t index);

    /* getChunk copies the bytes that the last getChunkSize measured (or
       measures afresh); *size receives their count. */
    SolmiraAaxResult (*getChunkSize) (SolmiraAaxEffect* effect, uint32_t chunkID, uint32_t* size);
    SolmiraAaxResult (*getChunk) (SolmiraAaxEffect* effect, uint32_t chunkID, void* destination,
                                  uint32_t capacity, uint32_t* size);
    SolmiraAaxResult (*setChunk) (SolmiraAaxEffect* effect, uint32_t chunkID, const void* data, uint32_t size);
} SolmiraAaxEffectFactory;

/* The module entry points. The host pointer is passed through and not used. */
SOLMIRA_AAX_EXPORT SolmiraAaxResult ACFStartup (void* host);
SOLMIRA_AAX_EXPORT SolmiraAaxResult ACFShutdown (void* host);
SOLMIRA_AAX_EXPORT SolmiraAaxResult ACFCanUnloadNow (void* host);
SOLMIRA_AAX_EXPORT SolmiraAaxResult ACFGetSDKVersion (uint64_t* version);
SOLMIRA_AAX_EXPORT SolmiraAaxResult ACFRegisterPlugin (void* host, const SolmiraAaxPluginDescription** description);
SOLMIRA_AAX_EXPORT SolmiraAaxResult ACFRegisterComponent (void* host, int32_t index, const SolmiraAaxComponentDescription** description);
SOLMIRA_AAX_EXPORT SolmiraAaxResult ACFGetClassFactory (void* host, const char* effectID, const SolmiraAaxEffectFactory** factory);

/* The same entry points as types, for a host that looks them up with dlsym. */
typedef SolmiraAaxResult (*SolmiraAaxStartupFn) (void*);
typedef SolmiraAaxResult (*SolmiraAaxShutdownFn) (void*);
typedef SolmiraAaxResult (*SolmiraAaxCanUnloadNowFn) (void*);
typedef SolmiraAaxResult (*SolmiraAaxGetSDKVersionFn) (uint64_t*);
typedef SolmiraAaxResult (*SolmiraAaxRegisterPluginFn) (void*, const SolmiraAaxPluginDescription**);
typedef SolmiraAaxResult (*SolmiraAaxRegisterComponentFn) (void*, int32_t, const SolmiraAaxComponentDescription**);
typedef SolmiraAaxResult (*SolmiraAaxGetClassFactoryFn) (void*, const char*, const SolmiraAaxEffectFactory**);

#ifdef __cplusplus
}
#endif
