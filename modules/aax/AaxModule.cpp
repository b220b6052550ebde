/*
 * Keeps the module-wide state behind one mutex: a start count that owns JUCE's initialiser, the
 * description built lazily while started, and an atomic count of live effects that blocks the last
 * shutdown and unloading. Startups nest. Only the call that takes the count from 0 creates the
 * initialiser, and only the one that returns it to 0 drops the description and the initialiser.
 */
#include "modules/aax/AaxModule.h"
#include "modules/aax/AaxEffect.h"
#include "modules/aax/AaxProcessorFactory.h"

AaxModule& AaxModule::getInstance()
{
    static AaxModule module;
    return module;
}

SolmiraAaxResult AaxModule::startup()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Nested startups only count, so two startups need two shutdowns.
    if (startCount++ == 0)
        juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    return SolmiraAax_Ok;
}

SolmiraAaxResult AaxModule::shutdown()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (startCount == 0)
        return SolmiraAax_NotStarted;

    // Tearing JUCE down under live processors would pull their message
    // machinery away; the host has to destroy its effects first.
    if (startCount == 1 && liveEffects.load() > 0)
        return SolmiraAax_Busy;

    if (--startCount == 0)
    {
        // Dropped before the initialiser. The next describe after a fresh startup rebuilds it.
        description.reset();
        juceInitialiser.reset();
    }
    return SolmiraAax_Ok;
}

SolmiraAaxResult AaxModule::canUnloadNow() const noexcept
{
    return liveEffects.load() == 0 ? SolmiraAax_Ok : SolmiraAax_Busy;
}

const AaxDescription* AaxModule::getDescription()
{
    const std::lock_guard<std::mutex> guard (lock);
    return describe();
}

// Expects the caller to hold lock, which getDescription and createEffect both do.
const AaxDescription* AaxModule::describe()
{
    if (startCount == 0)
        return nullptr;
    if (description == nullptr)
        description = std::make_unique<AaxDescription>();
    return description.get();
}

SolmiraAaxResult AaxModule::createEffect (int32_t pluginID, SolmiraAaxEffect** effect)
{
    if (effect == nullptr)
        return SolmiraAax_BadArgument;
    *effect = nullptr;

    const std::lock_guard<std::mutex> guard (lock);
    const auto* registered = describe();
    if (registered == nullptr)
        return SolmiraAax_NotStarted;

    bool audioSuite = false;
    const auto* component = registered->findComponent (pluginID, audioSuite);
    if (component == nullptr)
        return SolmiraAax_Unknown;

    auto created = std::make_unique<SolmiraAaxEffect> (createProcessorForAax(), *component, audioSuite);
    // An effect whose processor refused the layout is destroyed here by the unique_ptr and is
    // never counted.
    if (! created->hasLayout())
        return SolmiraAax_Unknown;

    // Counted before the pointer is handed out, so canUnloadNow and shutdown see the effect as
    // soon as the host can use it.
    ++liveEffects;
    *effect = created.release();
    return SolmiraAax_Ok;
}

SolmiraAaxResult AaxModule::destroyEffect (SolmiraAaxEffect* effect)
{
    if (effect == nullptr)
        return SolmiraAax_BadArgument;

    delete effect;
    // The count drops only after the effect and its processor are gone, so canUnloadNow reports
    // Busy until then.
    --liveEffects;
    return SolmiraAax_Ok;
}
