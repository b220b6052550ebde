/*
 * The C entry points a host looks up by name. Startup, shutdown and the unload query forward to
 * the module singleton, and the version query reports the interface constant. The three
 * registration lookups return pointers into the module's description or to the factory table. Each
 * lookup checks its out-pointer first and returns NotStarted before startup.
 */
#include "modules/aax/AaxEffectFactory.h"
#include "modules/aax/AaxModule.h"
#include <cstring>

// The seven names a host looks up in the module. They keep to plain C types
// and hand out pointers into the module's own description and factory.

extern "C"
{

SolmiraAaxResult ACFStartup (void*)
{
    return AaxModule::getInstance().startup();
}

SolmiraAaxResult ACFShutdown (void*)
{
    return AaxModule::getInstance().shutdown();
}

SolmiraAaxResult ACFCanUnloadNow (void*)
{
    return AaxModule::getInstance().canUnloadNow();
}

SolmiraAaxResult ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return SolmiraAax_BadArgument;
    *version = SOLMIRA_AAX_INTERFACE_VERSION;
    return SolmiraAax_Ok;
}

SolmiraAaxResult ACFRegisterPlugin (void*, const SolmiraAaxPluginDescription** description)
{
    if (description == nullptr)
        return SolmiraAax_BadArgument;

    const auto* registered = AaxModule::getInstance().getDescription();
    *description = registered != nullptr ? &registered->getPlugin() : nullptr;
    return registered != nullptr ? SolmiraAax_Ok : SolmiraAax_NotStarted;
}

SolmiraAaxResult ACFRegisterComponent (void*, int32_t index, const SolmiraAaxComponentDescription** description)
{
    if (description == nullptr)
        return SolmiraAax_BadArgument;
    *description = nullptr;

    const auto* registered = AaxModule::getInstance().getDescription();
    if (registered == nullptr)
        return SolmiraAax_NotStarted;

    *description = registered->getComponent (index);
    // An index past the accepted components yields Unknown and leaves *description null.
    return *description != nullptr ? SolmiraAax_Ok : SolmiraAax_Unknown;
}

SolmiraAaxResult ACFGetClassFactory (void*, const char* effectID, const SolmiraAaxEffectFactory** factory)
{
    if (factory == nullptr || effectID == nullptr)
        return SolmiraAax_BadArgument;
    *factory = nullptr;

    const auto* registered = AaxModule::getInstance().getDescription();
    if (registered == nullptr)
        return SolmiraAax_NotStarted;
    // Compared as C strings, so only an exact match of the registered effect identifier gets the
    // factory.
    if (std::strcmp (effectID, registered->getPlugin().effectID) != 0)
        return SolmiraAax_Unknown;

    *factory = &getAaxEffectFactory();
    return SolmiraAax_Ok;
}

} // extern "C"
