/*
 * Gives the tests a host's view of the built module. AaxModuleHost opens the module file with
 * dlopen and resolves its seven entry points. AaxEffectHandle walks the plug-in description, the
 * class factory and the component list to create one effect, and wraps the factory calls the tests
 * repeat. AaxModuleFixture starts the module before each test and shuts it down after. A handle
 * needs a started host and must be gone before its host unloads, since destroying the effect calls
 * into the module.
 */
#pragma once

#include "modules/aax/SolmiraAaxInterface.h"
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <string>
#include <vector>

/** The built AAX module as a host holds it: loaded with dlopen, its entry
    points looked up by name, unloaded at the end. */
class AaxModuleHost
{
public:
    /* Every name the module must export; the entry-point test checks that each one resolves. */
    static constexpr const char* entryPointNames[] = { "ACFGetClassFactory", "ACFStartup", "ACFShutdown", "ACFCanUnloadNow",
                                                       "ACFGetSDKVersion", "ACFRegisterComponent", "ACFRegisterPlugin" };

    /* RTLD_NOW resolves all of the module's symbols at load, so a missing dependency fails here
       and not at a later call. RTLD_LOCAL keeps its symbols out of the global namespace. */
    AaxModuleHost()
        : handle (dlopen (SOLMIRA_AAX_MODULE_FILE, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
        {
            /* Copied at once, because the text dlerror returns may be overwritten by the next dl
               call. */
            loadError = dlerror();
            return;
        }
        /* A name that does not resolve leaves its member null, which isLoaded reports. */
        getClassFactory = reinterpret_cast<SolmiraAaxGetClassFactoryFn> (lookUp ("ACFGetClassFactory"));
        startup = reinterpret_cast<SolmiraAaxStartupFn> (lookUp ("ACFStartup"));
        shutdown = reinterpret_cast<SolmiraAaxShutdownFn> (lookUp ("ACFShutdown"));
        canUnloadNow = reinterpret_cast<SolmiraAaxCanUnloadNowFn> (lookUp ("ACFCanUnloadNow"));
        getSdkVersion = reinterpret_cast<SolmiraAaxGetSDKVersionFn> (lookUp ("ACFGetSDKVersion"));
        registerComponent = reinterpret_cast<SolmiraAaxRegisterComponentFn> (lookUp ("ACFRegisterComponent"));
        registerPlugin = reinterpret_cast<SolmiraAaxRegisterPluginFn> (lookUp ("ACFRegisterPlugin"));
    }

    ~AaxModuleHost()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    /* A module that loads but lacks any one of the seven exports counts as not loaded. */
    bool isLoaded() const noexcept
    {
        return handle != nullptr && getClassFactory != nullptr && startup != nullptr && shutdown != nullptr
            && canUnloadNow != nullptr && getSdkVersion != nullptr && registerComponent != nullptr && registerPlugin != nullptr;
    }

    const std::string& getLoadError() const noexcept { return loadError; }
    /* Also used for names that must not be exported. Returns null when the module did not load. */
    void* lookUp (const char* name) const { return handle != nullptr ? dlsym (handle, name) : nullptr; }

    /* Public so that tests can call entry points directly, including before startup and after
       shutdown. */
    SolmiraAaxGetClassFactoryFn getClassFactory = nullptr;
    SolmiraAaxStartupFn startup = nullptr;
    SolmiraAaxShutdownFn shutdown = nullptr;
    SolmiraAaxCanUnloadNowFn canUnloadNow = nullptr;
    SolmiraAaxGetSDKVersionFn getSdkVersion = nullptr;
    SolmiraAaxRegisterComponentFn registerComponent = nullptr;
    SolmiraAaxRegisterPluginFn registerPlugin = nullptr;

private:
    void* handle = nullptr;
    std::string loadError;

    /* Deleted because a copy would dlclose the same handle a second time. */
    AaxModuleHost (const AaxModuleHost&) = delete;
    AaxModuleHost& operator= (const AaxModuleHost&) = delete;
};

/** One effect, created the way a host does it: the effect identifier from the
    description, the class factory for it, create with a plug-in ID; the
    channel counts come from the component that registered that ID. */
class AaxEffectHandle
{
public:
    /* Follows a host's order: description, then the factory for its effectID, then the component
       scan, then create. createResult keeps the result of the step that failed, and effect stays
       null after any failure. */
    AaxEffectHandle (AaxModuleHost& host, int32_t pluginID)
    {
        const SolmiraAaxPluginDescription* plugin = nullptr;
        createResult = host.registerPlugin (nullptr, &plugin);
        if (createResult != SolmiraAax_Ok)
            return;
        createResult = host.getClassFactory (nullptr, plugin->effectID, &effectFactory);
        if (createResult != SolmiraAax_Ok)
            return;

        /* Scans every component. When more than one matches, the last match's channel counts win.
           An ID that no component lists leaves both counts at 0, and create then decides whether
           to accept it. */
        for (int i = 0; i < plugin->numComponents; ++i)
        {
            const SolmiraAaxComponentDescription* component = nullptr;
            if (host.registerComponent (nullptr, i, &component) == SolmiraAax_Ok
                && (component->nativePluginID == pluginID || component->audioSuitePluginID == pluginID))
            {
                inputs = component->inputChannels;
                outputs = component->outputChannels;
            }
        }
        /* The ID is passed as given, so refusing an unregistered ID is left to the module's create
           call. */
        createResult = effectFactory->create (pluginID, &effect);
    }

    /* Destroys through the same factory that created the effect. A handle declared in a test body
       is destroyed before the fixture's TearDown runs. */
    ~AaxEffectHandle()
    {
        if (effect != nullptr)
            effectFactory->destroy (effect);
    }

    bool isValid() const noexcept { return effect != nullptr; }
    SolmiraAaxResult getCreateResult() const noexcept { return createResult; }
    const SolmiraAaxEffectFactory& factory() const noexcept { return *effectFactory; }
    SolmiraAaxEffect* get() const noexcept { return effect; }
    int numInputs() const noexcept { return inputs; }
    int numOutputs() const noexcept { return outputs; }

    /* Starts at -1, outside the normalised range, so a call that writes nothing also shows up as a
       wrong value. */
    float getParameter (int index) const
    {
        float value = -1.0f;
        EXPECT_EQ (effectFactory->getParameter (effect, index, &value), SolmiraAax_Ok) << index;
        return value;
    }

    /** The state chunk, measured and fetched as a host does. */
    std::vector<char> getChunk() const
    {
        /* A size query, then a fetch into a buffer of exactly that size. written must equal size,
           so a short write fails the test. */
        uint32_t size = 0;
        EXPECT_EQ (effectFactory->getChunkSize (effect, SOLMIRA_AAX_STATE_CHUNK_ID, &size), SolmiraAax_Ok);
        std::vector<char> chunk (size);
        uint32_t written = 0;
        EXPECT_EQ (effectFactory->getChunk (effect, SOLMIRA_AAX_STATE_CHUNK_ID, chunk.data(), size, &written), SolmiraAax_Ok);
        EXPECT_EQ (written, size);
        return chunk;
    }

    /* The channels are returned even when result reports a failure, so a test can inspect both. */
    struct Output
    {
        SolmiraAaxResult result;
        std::vector<std::vector<float>> channels;
    };

    /** One host call on separate input and output buffers; the first
        numInputs() channels of the input are used. */
    Output process (const std::vector<std::vector<float>>& input) const
    {
        /* The length comes from the first input channel; an empty input gives zero samples. */
        const auto n = input.empty() ? 0 : input[0].size();
        /* One zero-filled channel per declared output, kept apart from the input so the call is
           not in place. */
        Output output { SolmiraAax_BadArgument, std::vector<std::vector<float>> ((size_t) outputs, std::vector<float> (n)) };
        std::vector<const float*> in;
        std::vector<float*> out;
        /* Only the first inputs channels are passed; a second channel given to a one-input layout
           is ignored. */
        for (int i = 0; i < inputs; ++i)
            in.push_back (input[(size_t) i].data());
        for (auto& channel : output.channels)
            out.push_back (channel.data());

        output.result = effectFactory->process (effect, in.data(), out.data(), (int32_t) n);
        return output;
    }

private:
    const SolmiraAaxEffectFactory* effectFactory = nullptr;
    SolmiraAaxEffect* effect = nullptr;
    SolmiraAaxResult createResult = SolmiraAax_Unknown;
    int inputs = 0, outputs = 0;

    AaxEffectHandle (const AaxEffectHandle&) = delete;
    AaxEffectHandle& operator= (const AaxEffectHandle&) = delete;
};

/** A loaded and started module, shut down again after the test. */
class AaxModuleFixture : public ::testing::Test
{
protected:
    /* An ASSERT failure here skips the test body. started then stays false, so TearDown does not
       shut down a module that never started. */
    void SetUp() override
    {
        ASSERT_TRUE (host.isLoaded()) << host.getLoadError();
        ASSERT_EQ (host.startup (nullptr), SolmiraAax_Ok);
        started = true;
    }

    /* Shutdown succeeds only once every effect is destroyed; while a handle is still alive it
       returns Busy. */
    void TearDown() override
    {
        if (started)
        {
            EXPECT_EQ (host.shutdown (nullptr), SolmiraAax_Ok);
        }
    }

    AaxModuleHost host;
    bool started = false;
};
