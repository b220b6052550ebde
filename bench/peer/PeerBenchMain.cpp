#include "PeerHost.h"
#include "PinkNoise.h"
#include <algorithm>
#include <iostream>
#include <vector>

// Realtime factors (seconds of audio per thread CPU second) of our engines,
// hosted through the built VST3 module, beside the Dragonfly LV2 reverbs on
// the same pink noise, one after another on one thread. Every contender runs
// once per round, so load from other processes spreads over all of them; the
// median round is what is compared.

namespace
{
    struct Options
    {
        juce::String vst3 = SOLMIRA_DEFAULT_VST3_MODULE;
        double seconds = 60.0;
        int repeats = 5;
        double fs = 48000.0;
        int blockSize = 512;
    };

    bool parse (int argc, char** argv, Options& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            const bool hasValue = i + 1 < argc;
            if (arg == "--vst3" && hasValue)
                options.vst3 = argv[++i];
            else if (arg == "--seconds" && hasValue)
                options.seconds = juce::String (argv[++i]).getDoubleValue();
            else if (arg == "--repeats" && hasValue)
                options.repeats = juce::String (argv[++i]).getIntValue();
            else
                return false;
        }
        return options.seconds > 0.0 && options.repeats > 0;
    }

    struct Contender
    {
        juce::String label;
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::vector<double> factors;

        double median() const
        {
            auto sorted = factors;
            std::sort (sorted.begin(), sorted.end());
            const auto n = sorted.size();
            return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
        }

        double best() const { return *std::max_element (factors.begin(), factors.end()); }
    };

    juce::AudioBuffer<float> makeInput (const Options& options)
    {
        const auto length = (size_t) (options.seconds * options.fs);
        std::vector<float> left, right;
        PinkNoise::fill (left, length, 1234);
        PinkNoise::fill (right, length, 5678);

        juce::AudioBuffer<float> input (2, (int) length);
        std::copy (left.begin(), left.end(), input.getWritePointer (0));
        std::copy (right.begin(), right.end(), input.getWritePointer (1));
        return input;
    }

    /** Loads every contender; false, naming each one that is missing, if any is. */
    bool loadAll (const Options& options, std::vector<Contender>& contenders)
    {
        bool complete = true;
        const auto report = [&complete] (const juce::String& label, const juce::String& error)
        {
            std::cerr << "missing: " << label << ": " << error << "\n";
            complete = false;
        };

        // One instance per engine, so no run pays for a reverb-type crossfade.
        for (const char* type : { "Room", "Hall", "Plate", "Shimmer", "Spring" })
        {
            const auto label = "Solmira " + juce::String (type).toLowerCase();
            juce::String error;
            auto plugin = PeerHost::loadVst3 (options.vst3, options.fs, options.blockSize, error);
            if (plugin != nullptr && PeerHost::selectChoice (*plugin, "reverbType", type, error))
                contenders.push_back ({ label, std::move (plugin), {} });
            else
                report (label, error);
        }

        juce::LV2PluginFormat lv2;
        for (const char* type : { "Room", "Hall", "Plate" })
        {
            const auto name = "Dragonfly " + juce::String (type) + " Reverb";
            juce::String error;
            if (auto plugin = PeerHost::loadLv2 (lv2, name, options.fs, options.blockSize, error))
                contenders.push_back ({ name, std::move (plugin), {} });
            else
                report (name + " (install dragonfly-reverb-lv2)", error);
        }
        return complete;
    }

    const Contender& find (const std::vector<Contender>& contenders, const juce::String& label)
    {
        return *std::find_if (contenders.begin(), contenders.end(), [&] (const Contender& c) { return c.label == label; });
    }
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit; // plug-ins are created on this, the message thread

    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: solmira_peer_bench [--vst3 <bundle or module>] [--seconds S] [--repeats N]\n";
        return 2;
    }

    std::vector<Contender> contenders;
    if (! loadAll (options, contenders))
        return 1;

    const auto input = makeInput (options);
    juce::AudioBuffer<float> work (2, input.getNumSamples());
    const double audioSeconds = input.getNumSamples() / options.fs;

    std::cout << "peer benchmark: " << audioSeconds << " s of " << options.fs << " Hz stereo pink noise (-12 dBFS RMS), "
              << options.blockSize << "-sample blocks, " << options.repeats << " interleaved rounds\n";

    for (int round = 0; round < options.repeats; ++round)
    {
        for (auto& c : contenders)
        {
            const auto run = PeerHost::measure (*c.plugin, input, work, options.fs, options.blockSize);
            if (run.problem.isNotEmpty() || run.cpuSeconds <= 0.0)
            {
                std::cerr << "failed: " << c.label << ": " << (run.problem.isNotEmpty() ? run.problem : "no CPU time measured") << "\n";
                return 1;
            }
            c.factors.push_back (audioSeconds / run.cpuSeconds);
        }
    }

    std::cout << juce::String ("plug-in").paddedRight (' ', 26) << juce::String ("median xRT").paddedLeft (' ', 12)
              << juce::String ("best xRT").paddedLeft (' ', 12) << "\n";
    for (const auto& c : contenders)
        std::cout << c.label.paddedRight (' ', 26) << juce::String (c.median(), 1).paddedLeft (' ', 12)
                  << juce::String (c.best(), 1).paddedLeft (' ', 12) << "\n";

    std::cout << "ratio ours / peer (medians):\n";
    for (const char* type : { "Room", "Hall", "Plate" })
    {
        const auto& ours = find (contenders, "Solmira " + juce::String (type).toLowerCase());
        const auto& peer = find (contenders, "Dragonfly " + juce::String (type) + " Reverb");
        std::cout << "  " << (ours.label + " / " + peer.label).paddedRight (' ', 46) << juce::String (ours.median() / peer.median(), 2) << "\n";
    }
    return 0;
}
