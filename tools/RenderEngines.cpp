// Renders every reverb engine over a fixed table of cases (rates, stereo and
// mono, StereoOn off and on, settings changed mid-render, two block sizes)
// and writes each output as raw 32-bit floats, one file per case, with a
// list of FNV-1a hashes. Two builds that must sound the same (an optimised
// core against its reference, the scalar build against the vector build)
// are compared by running this in each and comparing the folders.
#include "engines/ConcertHallReverb.h"
#include "engines/ParameterTable.h"
#include "engines/PlateReverb3.h"
#include "engines/RoomReverb.h"
#include "engines/ShimmerReverb.h"
#include "engines/SpringReverb.h"
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace ParameterTable;

struct EngineKind
{
    ReverbType type;
    std::function<std::unique_ptr<ReverbEngineBase>()> make;

    /** The files are named after the type, in lower case ("room-44100-..."). */
    std::string name() const
    {
        std::string text = reverbTypeNames[type];
        for (auto& c : text)
            c = (char) std::tolower ((unsigned char) c);
        return text;
    }
};

template <typename Engine>
EngineKind kindOf()
{
    return { Engine::reverbType, [] { return std::unique_ptr<ReverbEngineBase> (new Engine()); } };
}

const EngineKind engineKinds[] = { kindOf<RoomReverb>(), kindOf<ConcertHallReverb>(), kindOf<PlateReverb3>(),
                                   kindOf<SpringReverb>(), kindOf<ShimmerReverb>() };

struct Settings
{
    const char* name;
    float reverb, tone, dry, wet;
    float laterReverb, laterTone; // set a third of the way in
};

const Settings settingsTable[] = {
    { "default", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
    { "moving", 0.9f, 0.15f, 0.0f, 1.0f, 0.3f, 0.85f },
};

enum class Layout
{
    mono,
    stereoOff,
    stereoOn
};

uint64_t fnv1a (const std::vector<float>& x)
{
    uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*> (x.data());
    for (size_t i = 0; i < x.size() * sizeof (float); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// Noise bursts and an impulse, so the render holds both steady input and a
// free-running tail.
std::vector<float> makeInput (size_t length, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.25f, 0.25f);
    std::vector<float> x (length, 0.0f);
    for (size_t i = 0; i < length; ++i)
        if ((i / 4096) % 3 != 2)
            x[i] = dist (rng);
    x[length / 2] = 0.9f;
    return x;
}

std::vector<float> render (const EngineKind& kind, float fs, Layout layout, const Settings& s, int blockSize, double seconds)
{
    auto engine = kind.make();
    engine->setSampleRate (fs);
    engine->setMaxBlockSize (blockSize, true);
    engine->resetAndInit();
    engine->setParameter (onBypassSlot, 1.0f);
    engine->setParameter (stereoOnSlot, layout == Layout::stereoOn ? 1.0f : 0.0f);
    engine->setParameter (reverbSlot, s.reverb);
    engine->setParameter (toneSlot, s.tone);
    engine->setParameter (wetLevelSlot, s.wet);
    engine->setParameter (dryLevelSlot, s.dry);
    engine->prepareForPlay();

    const auto n = (size_t) (seconds * fs);
    auto left = makeInput (n, 1);
    auto right = makeInput (n, 2);
    const size_t changeAt = n / 3;
    bool changed = false;

    for (size_t pos = 0; pos < n; pos += (size_t) blockSize)
    {
        if (! changed && pos >= changeAt)
        {
            engine->setParameter (reverbSlot, s.laterReverb);
            engine->parameterChanged (reverbSlot);
            engine->setParameter (toneSlot, s.laterTone);
            engine->parameterChanged (toneSlot);
            changed = true;
        }
        const int len = (int) std::min ((size_t) blockSize, n - pos);
        if (layout == Layout::mono)
            engine->processMono (left.data() + pos, len);
        else
            engine->processStereo (left.data() + pos, right.data() + pos, len);
    }

    if (layout != Layout::mono)
        left.insert (left.end(), right.begin(), right.end());
    return left;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const float rates[] = { 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f };
    const int blockSizes[] = { 512, 37 };
    const std::pair<Layout, const char*> layouts[] = { { Layout::mono, "mono" },
                                                       { Layout::stereoOff, "stereo" },
                                                       { Layout::stereoOn, "stereoOn" } };
    int failures = 0;
    for (const auto& kind : engineKinds)
        for (float fs : rates)
            for (const auto& [layout, layoutName] : layouts)
                for (const auto& s : settingsTable)
                    for (int blockSize : blockSizes)
                    {
                        // The odd block size only at one rate: block size never changes the
                        // engines' arithmetic, so once is enough to see it stays so.
                        if (blockSize != 512 && fs != 44100.0f)
                            continue;
                        const auto out = render (kind, fs, layout, s, blockSize, 1.5);
                        char name[160];
                        std::snprintf (name, sizeof (name), "%s-%d-%s-%s-%d", kind.name().c_str(), (int) fs, layoutName, s.name, blockSize);
                        const std::string path = folder + "/" + name + ".f32";
                        if (FILE* f = std::fopen (path.c_str(), "wb"))
                        {
                            const bool ok = std::fwrite (out.data(), sizeof (float), out.size(), f) == out.size();
                            if (std::fclose (f) != 0 || ! ok)
                                ++failures;
                        }
                        else
                        {
                            ++failures;
                        }
                        double peak = 0.0;
                        bool finite = true;
                        for (float v : out)
                        {
                            finite = finite && std::isfinite (v);
                            peak = std::max (peak, (double) std::abs (v));
                        }
                        std::printf ("%s %016llx peak %.6f%s\n", name, (unsigned long long) fnv1a (out), peak, finite ? "" : " NON-FINITE");
                    }
    if (failures != 0)
        std::fprintf (stderr, "could not write %d files into %s\n", failures, folder.c_str());
    return failures == 0 ? 0 : 1;
}
