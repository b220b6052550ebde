#include "bench/peer/PeerHost.h"
#include "bench/PinkNoise.h"
#include "engines/ParameterTable.h"
#include <algorithm>
#include <iostream>
#include <vector>

// Realtime factors (seconds of audio per thread CPU second) of our engines,
// hosted through the built VST3 module, beside LV2 reverbs a Linux user would
// pick instead (Dragonfly's, zita-rev1, Calf Reverb, the guitarix shimmer) on
// the same pink noise, one after another on one thread, each peer at its
// default settings. Every contender runs once per round, so load from other
// processes spreads over all of them; an engine is judged by the median over
// rounds of its ratio to the fastest peer of its kind in that round, which
// cancels load that lasts a round.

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

        double median() const;

        double best() const { return *std::max_element (factors.begin(), factors.end()); }
    };

    double medianOf (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    double Contender::median() const { return medianOf (factors); }

    /** The LV2 peers, each with the package that installs it (scripts/setup-bench). */
    struct Peer
    {
        const char* name;
        const char* package;
    };

    const Peer peers[] = {
        { "Dragonfly Room Reverb", "dragonfly-reverb-lv2" },
        { "Dragonfly Hall Reverb", "dragonfly-reverb-lv2" },
        { "Dragonfly Plate Reverb", "dragonfly-reverb-lv2" },
        { "GxZita_rev1-Stereo", "guitarix-lv2" },
        { "Calf Reverb", "calf-plugins" },
        { "Gxshimmizita", "guitarix-lv2" },
    };

    using namespace ParameterTable;

    /** How an engine of ours is listed: "Solmira room". */
    juce::String ourLabel (ReverbType type)
    {
        return "Solmira " + juce::String (reverbTypeNames[type]).toLowerCase();
    }

    /** Which peers each of our engines is compared with (the spring has none). */
    struct Kind
    {
        ReverbType engine;
        std::vector<juce::String> peerNames;
    };

    const std::vector<Kind>& kinds()
    {
        static const std::vector<Kind> table {
            { room, { "Dragonfly Room Reverb", "GxZita_rev1-Stereo", "Calf Reverb" } },
            { hall, { "Dragonfly Hall Reverb", "GxZita_rev1-Stereo", "Calf Reverb" } },
            { plate, { "Dragonfly Plate Reverb" } },
            { shimmer, { "Gxshimmizita" } },
        };
        return table;
    }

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
        for (const ReverbType type : { room, hall, plate, shimmer, spring })
        {
            const auto label = ourLabel (type);
            juce::String error;
            auto plugin = PeerHost::loadVst3 (options.vst3, options.fs, options.blockSize, error);
            if (plugin != nullptr
                && PeerHost::selectChoice (*plugin, hostParameters[HostParameter::reverbTypeIndex].name, reverbTypeNames[type], error))
                contenders.push_back ({ label, std::move (plugin), {} });
            else
                report (label, error);
        }

        juce::LV2PluginFormat lv2;
        for (const auto& peer : peers)
        {
            juce::String error;
            if (auto plugin = PeerHost::loadLv2 (lv2, peer.name, options.fs, options.blockSize, error))
                contenders.push_back ({ peer.name, std::move (plugin), {} });
            else
                report (juce::String (peer.name) + " (install " + peer.package + ", or run scripts/setup-bench)", error);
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

    // Per round: our factor over each peer's, and over the fastest peer of the kind.
    std::cout << "ratio ours / peer, median over rounds of the per-round ratio:\n";
    for (const auto& kind : kinds())
    {
        const auto& ours = find (contenders, ourLabel (kind.engine));
        std::vector<double> toFastest;
        for (int round = 0; round < options.repeats; ++round)
        {
            double fastest = 0.0;
            for (const auto& name : kind.peerNames)
                fastest = std::max (fastest, find (contenders, name).factors[(size_t) round]);
            toFastest.push_back (ours.factors[(size_t) round] / fastest);
        }

        for (const auto& name : kind.peerNames)
        {
            const auto& peer = find (contenders, name);
            std::vector<double> ratios;
            for (int round = 0; round < options.repeats; ++round)
                ratios.push_back (ours.factors[(size_t) round] / peer.factors[(size_t) round]);
            std::cout << "  " << (ours.label + " / " + peer.label).paddedRight (' ', 46) << juce::String (medianOf (ratios), 2) << "\n";
        }
        if (kind.peerNames.size() > 1)
            std::cout << "  " << (ours.label + " / fastest of these").paddedRight (' ', 46) << juce::String (medianOf (toFastest), 2) << "\n";
    }
    return 0;
}
