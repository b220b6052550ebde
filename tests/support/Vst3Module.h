#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <dlfcn.h>

/** The built VST3 module, opened with dlopen and entered for the lifetime of
    a test, as a host loads it (SOLMIRA_VST3_MODULE_FILE names the .so). */
struct Vst3Module
{
    Vst3Module()
    {
        handle = dlopen (SOLMIRA_VST3_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        moduleEntry = (EntryFn) dlsym (handle, "ModuleEntry");
        moduleExit = (ExitFn) dlsym (handle, "ModuleExit");
        getFactory = (FactoryFn) dlsym (handle, "GetPluginFactory");
        if (moduleEntry != nullptr)
            entered = moduleEntry (handle);
    }

    ~Vst3Module()
    {
        if (entered && moduleExit != nullptr)
            moduleExit();
        if (handle != nullptr)
            dlclose (handle);
    }

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = Steinberg::IPluginFactory* (*)();

    void* handle = nullptr;
    EntryFn moduleEntry = nullptr;
    ExitFn moduleExit = nullptr;
    FactoryFn getFactory = nullptr;
    bool entered = false;
};
