#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

/** A new processor that knows it runs inside the AAX module, as JUCE's own
    wrappers create it. Call with the module's lock held: the wrapper type it
    sets on the way is process-wide. */
std::unique_ptr<juce::AudioProcessor> createProcessorForAax();
