#pragma once

#include "modules/aax/AaxDescription.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <mutex>

/** What the module holds between ACFStartup and ACFShutdown: JUCE itself
    (hosts are not JUCE programs, so the module starts JUCE's message
    machinery on the host's thread), the description, and the count of live
    effects that keeps the module from being shut down under them.

    Startups nest; the last shutdown tears JUCE down. Everything here runs on
    host threads outside audio processing, under one lock. */
class AaxModule final
{
public:
    static AaxModule& getInstance();

    SolmiraAaxResult startup();
    SolmiraAaxResult shutdown();
    SolmiraAaxResult canUnloadNow() const noexcept;

    /** Built on first use after a startup; null while the module is not started. */
    const AaxDescription* getDescription();

    /** A new effect laid out for a registered native or AudioSuite plug-in ID. */
    SolmiraAaxResult createEffect (int32_t pluginID, SolmiraAaxEffect** effect);
    SolmiraAaxResult destroyEffect (SolmiraAaxEffect* effect);

private:
    AaxModule() = default;
    const AaxDescription* describe();

    std::mutex lock;
    int startCount = 0;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    std::unique_ptr<AaxDescription> description;
    std::atomic<int> liveEffects { 0 };

    JUCE_DECLARE_NON_COPYABLE (AaxModule)
};
