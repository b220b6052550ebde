/*
 * Drives the module through its C entry points alone. It checks which symbols are exported, how
 * startups nest and how live effects hold the module, the description and its three layouts, what
 * the factory refuses, the parameters and their host IDs, the chunk's format and round trip, and
 * processing on every layout. Most tests start from AaxModuleFixture. The two entry-point tests
 * load their own host so that they can call startup and shutdown themselves.
 */
#include "tests/aax/AaxModuleHost.h"
#include "processor/HostBlockRules.h"
#include "processor/ProductInfo.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// The AAX module loaded as a host loads it: dlopen, the entry points by name,
// and nothing but the module's C interface.

namespace
{
    // These mirror the module's counts, and the tests also use them as the first index that is out
    // of range.
    constexpr int numParameters = 7;
    constexpr int numPrograms = 12;
    // A value rounded to five decimals can move by up to 5e-6, which fits inside this bound.
    constexpr float valueTolerance = 1e-5f; // the state stores floats with five decimals

    // Each read adds an expectation that names the failing index.
    std::vector<float> allParameters (AaxEffectHandle& effect)
    {
        std::vector<float> values;
        for (int i = 0; i < numParameters; ++i)
            values.push_back (effect.getParameter (i));
        return values;
    }

    // nextFloat lies in 0 to 1, so the samples lie in -0.5 to 0.5. The same seed always gives the
    // same samples, so two instances fed the same seeds get identical input.
    std::vector<float> noise (int n, unsigned seed)
    {
        juce::Random random ((juce::int64) seed);
        std::vector<float> samples ((size_t) n);
        for (auto& s : samples)
            s = random.nextFloat() - 0.5f;
        return samples;
    }
} // namespace

// Runs without the fixture: exports can be checked before any startup.
TEST (AaxModuleEntryPoints, ExportsTheSevenEntryPointsAndHidesEverythingElse)
{
    AaxModuleHost host;
    ASSERT_TRUE (host.isLoaded()) << host.getLoadError();

    for (const auto* name : AaxModuleHost::entryPointNames)
        EXPECT_NE (host.lookUp (name), nullptr) << name;

    // The processor's factory and JUCE are inside, but private to the module.
    for (const auto* hidden : { "_Z18createPluginFilterv", "_ZN4juce14MessageManager11getInstanceEv" })
        EXPECT_EQ (host.lookUp (hidden), nullptr) << hidden;

    // The version query needs no startup and must return the interface version the header
    // declares.
    uint64_t version = 0;
    EXPECT_EQ (host.getSdkVersion (&version), SolmiraAax_Ok);
    EXPECT_EQ (version, SOLMIRA_AAX_INTERFACE_VERSION);
}

// Without the fixture, so that the first calls meet a module that has not been started.
TEST (AaxModuleEntryPoints, StartupsNestAndLiveEffectsHoldTheModule)
{
    AaxModuleHost host;
    ASSERT_TRUE (host.isLoaded()) << host.getLoadError();

    const SolmiraAaxPluginDescription* plugin = nullptr;
    const SolmiraAaxEffectFactory* factory = nullptr;
    // Before any startup, the description, the factory and shutdown all answer NotStarted.
    EXPECT_EQ (host.registerPlugin (nullptr, &plugin), SolmiraAax_NotStarted);
    EXPECT_EQ (host.getClassFactory (nullptr, ProductInfo::productIdentifier, &factory), SolmiraAax_NotStarted);
    EXPECT_EQ (host.shutdown (nullptr), SolmiraAax_NotStarted);

    // Startups are counted: two starts and one shutdown leave the module started.
    ASSERT_EQ (host.startup (nullptr), SolmiraAax_Ok);
    ASSERT_EQ (host.startup (nullptr), SolmiraAax_Ok);
    EXPECT_EQ (host.shutdown (nullptr), SolmiraAax_Ok);
    ASSERT_EQ (host.registerPlugin (nullptr, &plugin), SolmiraAax_Ok) << "one startup is still open";

    {
        // While this effect lives, both calls answer Busy. The later checks show that a Busy
        // shutdown does not close the remaining startup.
        AaxEffectHandle effect (host, 0x6A636161);
        ASSERT_TRUE (effect.isValid());
        EXPECT_EQ (host.canUnloadNow (nullptr), SolmiraAax_Busy);
        EXPECT_EQ (host.shutdown (nullptr), SolmiraAax_Busy);
    }

    // With the effect destroyed, this one shutdown closes the last startup, and the description is
    // refused again.
    EXPECT_EQ (host.canUnloadNow (nullptr), SolmiraAax_Ok);
    EXPECT_EQ (host.shutdown (nullptr), SolmiraAax_Ok);
    EXPECT_EQ (host.registerPlugin (nullptr, &plugin), SolmiraAax_NotStarted);

    // A second start after a full shutdown brings JUCE and the description back.
    ASSERT_EQ (host.startup (nullptr), SolmiraAax_Ok);
    EXPECT_EQ (host.registerPlugin (nullptr, &plugin), SolmiraAax_Ok);
    // Uses the 1-in, 1-out component's native ID, so creation after a restart is checked on
    // another layout.
    AaxEffectHandle effect (host, 0x6A636163);
    EXPECT_TRUE (effect.isValid());
}

TEST_F (AaxModuleFixture, DescribesTheEffect)
{
    const SolmiraAaxPluginDescription* plugin = nullptr;
    ASSERT_EQ (host.registerPlugin (nullptr, &plugin), SolmiraAax_Ok);
    ASSERT_NE (plugin, nullptr);

    EXPECT_STREQ (plugin->manufacturerCode, "ZDR_");
    EXPECT_STREQ (plugin->productCode, "Zsx4");
    EXPECT_EQ (plugin->manufacturerID, 0x5A44525Fu);
    EXPECT_EQ (plugin->productID, 0x5A737834u);
    EXPECT_STREQ (plugin->name, "Solmira HX2719");
    EXPECT_STREQ (plugin->shortName, "HX2719");
    EXPECT_STREQ (plugin->category, "Reverb");
    EXPECT_STREQ (plugin->effectID, ProductInfo::productIdentifier);
    EXPECT_TRUE (std::isinf (plugin->tailLengthSeconds) && plugin->tailLengthSeconds > 0.0)
        << plugin->tailLengthSeconds << " s: a host would cut the reverb off";

    // Layouts with their native ('jca?') and AudioSuite ('jya?') identifiers.
    const SolmiraAaxComponentDescription expected[] = {
        { 1, 1, 0x6A636163, 0x6A796163 },
        { 1, 2, 0x6A636162, 0x6A796162 },
        { 2, 2, 0x6A636161, 0x6A796161 },
    };
    // Exactly three components, in the order of expected: 1 in 1 out, 1 in 2 out, 2 in 2 out.
    ASSERT_EQ (plugin->numComponents, 3);

    for (int i = 0; i < 3; ++i)
    {
        const SolmiraAaxComponentDescription* component = nullptr;
        ASSERT_EQ (host.registerComponent (nullptr, i, &component), SolmiraAax_Ok) << i;
        EXPECT_EQ (component->inputChannels, expected[i].inputChannels) << i;
        EXPECT_EQ (component->outputChannels, expected[i].outputChannels) << i;
        EXPECT_EQ (component->nativePluginID, expected[i].nativePluginID) << i;
        EXPECT_EQ (component->audioSuitePluginID, expected[i].audioSuitePluginID) << i;
    }

    const SolmiraAaxComponentDescription* component = nullptr;
    // An index past either end fails with Unknown and leaves component null.
    EXPECT_EQ (host.registerComponent (nullptr, 3, &component), SolmiraAax_Unknown);
    EXPECT_EQ (host.registerComponent (nullptr, -1, &component), SolmiraAax_Unknown);
    EXPECT_EQ (component, nullptr);
}

TEST_F (AaxModuleFixture, FactoryServesOnlyItsEffectAndRegisteredPluginIDs)
{
    const SolmiraAaxEffectFactory* factory = nullptr;
    // An identifier other than the product's gets no factory, and the out pointer stays null.
    EXPECT_EQ (host.getClassFactory (nullptr, "com.example.other", &factory), SolmiraAax_Unknown);
    EXPECT_EQ (factory, nullptr);

    // Zero, and two IDs each one away from a registered one, must all be refused at create.
    for (const int32_t pluginID : { 0, 0x6A636164, 0x6A796160 })
    {
        AaxEffectHandle effect (host, pluginID);
        EXPECT_FALSE (effect.isValid()) << std::hex << pluginID;
        EXPECT_EQ (effect.getCreateResult(), SolmiraAax_Unknown);
    }
}

TEST_F (AaxModuleFixture, ParametersCarryTheHostIdentifiers)
{
    AaxEffectHandle effect (host, 0x6A636161);
    ASSERT_TRUE (effect.isValid());

    int32_t count = 0;
    ASSERT_EQ (effect.factory().getNumParameters (effect.get(), &count), SolmiraAax_Ok);
    ASSERT_EQ (count, numParameters);

    // The host identifiers in index order. Each has 11 characters, so it needs 12 bytes with its
    // zero.
    const char* const ids[] = { "Shx4_000000", "Shx4_000010", "Shx4_000100", "Shx4_000200",
                                "Shx4_000300", "Shx4_000400", "Shx4_000500" };
    char id[32] = {};
    for (int i = 0; i < numParameters; ++i)
    {
        ASSERT_EQ (effect.factory().getParameterID (effect.get(), i, id, (int32_t) sizeof (id)), SolmiraAax_Ok);
        EXPECT_STREQ (id, ids[i]);
    }

    // The defaults: on, Room, mono, and the four levels at the middle.
    const std::vector<float> defaults { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    EXPECT_EQ (allParameters (effect), defaults);

    // An 11-byte buffer leaves no room for the zero. Index numParameters is one past the last.
    EXPECT_EQ (effect.factory().getParameterID (effect.get(), 0, id, 11), SolmiraAax_BufferTooSmall);
    EXPECT_EQ (effect.factory().getParameterID (effect.get(), numParameters, id, 32), SolmiraAax_BadArgument);
    // A value above 1, NaN, a negative index and program 12 are each refused. The second read
    // shows that none of them changed a value.
    EXPECT_EQ (effect.factory().setParameter (effect.get(), 3, 1.5f), SolmiraAax_BadArgument);
    EXPECT_EQ (effect.factory().setParameter (effect.get(), 3, std::nanf ("")), SolmiraAax_BadArgument);
    EXPECT_EQ (effect.factory().setParameter (effect.get(), -1, 0.5f), SolmiraAax_BadArgument);
    EXPECT_EQ (effect.factory().setProgram (effect.get(), numPrograms), SolmiraAax_BadArgument);
    EXPECT_EQ (allParameters (effect), defaults);
}

TEST_F (AaxModuleFixture, ChunkIsExactlyTheProcessorStateBlock)
{
    AaxEffectHandle effect (host, 0x6A636161);
    ASSERT_TRUE (effect.isValid());
    ASSERT_EQ (effect.factory().setProgram (effect.get(), 7), SolmiraAax_Ok);

    // More than 9 bytes means the block holds some text besides its two four-byte fields and the
    // final zero.
    const auto chunk = effect.getChunk();
    ASSERT_GT (chunk.size(), 9u);

    // JUCE's state block: tag, length of the text with its zero, the text, the
    // zero; nothing appended behind it.
    juce::uint32 tag = 0, length = 0;
    // swapIfBigEndian turns the stored little-endian fields into native order.
    std::memcpy (&tag, chunk.data(), 4);
    std::memcpy (&length, chunk.data() + 4, 4);
    EXPECT_EQ (juce::ByteOrder::swapIfBigEndian (tag), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::swapIfBigEndian (length), chunk.size() - 9);
    EXPECT_EQ (chunk.back(), 0);

    // Parsed with the processor's own reader, so a null means the processor could not restore this
    // block.
    const auto document = juce::AudioProcessor::getXmlFromBinary (chunk.data(), (int) chunk.size());
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (document->hasTagName ("zendraPatch"));
    const auto* properties = document->getChildByName ("Properties");
    ASSERT_NE (properties, nullptr);
    EXPECT_EQ (properties->getStringAttribute ("deviceProductID"), juce::String (ProductInfo::productIdentifier))
        << "the effect identifier is the product identifier the patch document stores";
    // The active program is stored as text, matching setProgram (7) above.
    EXPECT_EQ (properties->getStringAttribute ("activePreset"), "7");
}

TEST_F (AaxModuleFixture, ChunkCarriesProgramAndValuesIntoAnotherInstance)
{
    AaxEffectHandle source (host, 0x6A636161);
    ASSERT_TRUE (source.isValid());

    // Program 5, then values that differ from every default: off, Spring, stereo.
    ASSERT_EQ (source.factory().setProgram (source.get(), 5), SolmiraAax_Ok);
    // Every value differs from its default in the defaults list of the parameter test.
    const std::vector<float> values { 0.0f, 0.75f, 1.0f, 0.3f, 0.8f, 0.25f, 0.6f };
    for (int i = 0; i < numParameters; ++i)
        ASSERT_EQ (source.factory().setParameter (source.get(), i, values[(size_t) i]), SolmiraAax_Ok) << i;

    const auto chunk = source.getChunk();

    // Another layout, as a host may reopen a session on an AudioSuite track.
    AaxEffectHandle restored (host, 0x6A796162);
    // Restored into an instance of another component, which must still accept the chunk.
    ASSERT_TRUE (restored.isValid());
    ASSERT_EQ (restored.factory().setChunk (restored.get(), SOLMIRA_AAX_STATE_CHUNK_ID, chunk.data(), (uint32_t) chunk.size()),
               SolmiraAax_Ok);

    int32_t program = -1;
    ASSERT_EQ (restored.factory().getProgram (restored.get(), &program), SolmiraAax_Ok);
    EXPECT_EQ (program, 5);

    const auto restoredValues = allParameters (restored);
    // Compared within valueTolerance, because the chunk stores the values rounded.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_NEAR (restoredValues[(size_t) i], values[(size_t) i], valueTolerance) << "parameter " << i;

    // All twelve programs came across: the restored instance saves the same bytes.
    EXPECT_EQ (restored.getChunk(), chunk);
}

TEST_F (AaxModuleFixture, ChunkCallsRejectWhatTheyCannotTake)
{
    AaxEffectHandle effect (host, 0x6A636161);
    ASSERT_TRUE (effect.isValid());
    ASSERT_EQ (effect.factory().setProgram (effect.get(), 3), SolmiraAax_Ok);
    ASSERT_EQ (effect.factory().setParameter (effect.get(), 3, 0.2f), SolmiraAax_Ok);
    const auto& f = effect.factory();

    uint32_t size = 0;
    // A chunk ID other than the state ID is refused for both the size query and the restore.
    EXPECT_EQ (f.getChunkSize (effect.get(), 0x41424344, &size), SolmiraAax_Unknown);
    EXPECT_EQ (f.setChunk (effect.get(), 0x41424344, "x", 1), SolmiraAax_Unknown);

    // Too small a buffer says how much is needed, and the next try succeeds.
    ASSERT_EQ (f.getChunkSize (effect.get(), SOLMIRA_AAX_STATE_CHUNK_ID, &size), SolmiraAax_Ok);
    std::vector<char> buffer (size);
    uint32_t written = 0;
    // With one byte too few, the call reports BufferTooSmall and still writes the needed size to
    // written.
    EXPECT_EQ (f.getChunk (effect.get(), SOLMIRA_AAX_STATE_CHUNK_ID, buffer.data(), size - 1, &written), SolmiraAax_BufferTooSmall);
    EXPECT_EQ (written, size);
    EXPECT_EQ (f.getChunk (effect.get(), SOLMIRA_AAX_STATE_CHUNK_ID, buffer.data(), size, &written), SolmiraAax_Ok);
    EXPECT_EQ (written, size);

    // Bytes that are no state block restore nothing.
    const char garbage[] = "not a state block at all";
    // Garbage and an empty chunk both return Ok and change nothing: program 3 and parameter 3 at
    // 0.2, set above, read back unchanged.
    EXPECT_EQ (f.setChunk (effect.get(), SOLMIRA_AAX_STATE_CHUNK_ID, garbage, sizeof (garbage)), SolmiraAax_Ok);
    EXPECT_EQ (f.setChunk (effect.get(), SOLMIRA_AAX_STATE_CHUNK_ID, nullptr, 0), SolmiraAax_Ok);
    int32_t program = -1;
    f.getProgram (effect.get(), &program);
    EXPECT_EQ (program, 3);
    EXPECT_FLOAT_EQ (effect.getParameter (3), 0.2f);
}

TEST_F (AaxModuleFixture, ProcessesAnImpulseIntoAReverbTailOnEveryLayout)
{
    constexpr int n = 48000;
    // All six IDs from the description: three native and three AudioSuite.
    for (const int32_t pluginID : { 0x6A636163, 0x6A636162, 0x6A636161, 0x6A796163, 0x6A796162, 0x6A796161 })
    {
        AaxEffectHandle effect (host, pluginID);
        ASSERT_TRUE (effect.isValid()) << std::hex << pluginID;
        // Process before prepare answers NotPrepared. Two 16-sample channels suit every layout,
        // since at most two inputs are read.
        EXPECT_EQ (effect.process (std::vector<std::vector<float>> (2, std::vector<float> (16))).result, SolmiraAax_NotPrepared);

        ASSERT_EQ (effect.factory().prepare (effect.get(), 48000.0, 512), SolmiraAax_Ok);
        // One second at 48 kHz, with a unit impulse at sample 0 on each input channel.
        std::vector<std::vector<float>> input ((size_t) effect.numInputs(), std::vector<float> (n, 0.0f));
        for (auto& channel : input)
            channel[0] = 1.0f;

        const auto output = effect.process (input);
        ASSERT_EQ (output.result, SolmiraAax_Ok);
        ASSERT_EQ ((int) output.channels.size(), effect.numOutputs());

        for (const auto& channel : output.channels)
        {
            double tailEnergy = 0.0;
            bool finite = true;
            // Energy is summed from sample 2048 on, past the impulse's direct response, so only a
            // reverb tail can pass 1e-6.
            for (size_t i = 2048; i < channel.size(); ++i)
            {
                finite = finite && std::isfinite (channel[i]);
                tailEnergy += (double) channel[i] * channel[i];
            }
            EXPECT_TRUE (finite) << std::hex << pluginID;
            EXPECT_GT (tailEnergy, 1e-6) << std::hex << pluginID << ": no reverb after the impulse";
        }
    }
}

TEST_F (AaxModuleFixture, BypassedEffectPassesTheInputThroughUnchanged)
{
    AaxEffectHandle effect (host, 0x6A636161);
    ASSERT_TRUE (effect.isValid());
    // Parameter 0 at 0 turns the effect off; its default of 1 is on.
    ASSERT_EQ (effect.factory().setParameter (effect.get(), 0, 0.0f), SolmiraAax_Ok);
    ASSERT_EQ (effect.factory().prepare (effect.get(), 44100.0, 256), SolmiraAax_Ok);

    const std::vector<std::vector<float>> input { noise (3000, 11), noise (3000, 12) };
    const auto output = effect.process (input);
    ASSERT_EQ (output.result, SolmiraAax_Ok);
    // Exact equality: bypass must pass every sample through with no gain or rounding.
    EXPECT_EQ (output.channels, input);
}

TEST_F (AaxModuleFixture, LongAndInPlaceHostBlocksRenderAsPreparedBlocks)
{
    // One instance takes the whole signal in one call, which the module splits
    // into prepared-size blocks; the other gets those blocks one by one, in
    // place. Both must render the same samples.
    constexpr int blockSize = 256, n = 5 * blockSize + 37;
    // n = 5 × 256 + 37 = 1317, so the last piece is a short 37-sample block.
    const std::vector<std::vector<float>> input { noise (n, 21), noise (n, 22) };

    AaxEffectHandle whole (host, 0x6A636161), pieces (host, 0x6A636161);
    ASSERT_TRUE (whole.isValid() && pieces.isValid());
    for (auto* effect : { &whole, &pieces })
        ASSERT_EQ (effect->factory().prepare (effect->get(), 48000.0, blockSize), SolmiraAax_Ok);

    // One call of 1317 samples, more than the prepared 256, which the module must split itself.
    const auto expected = whole.process (input);
    ASSERT_EQ (expected.result, SolmiraAax_Ok);

    auto buffer = input;
    // Offsets run 0, 256, … 1280; std::min gives 256 five times, then 37.
    for (int offset = 0; offset < n; offset += blockSize)
    {
        // The same pointers serve as input and output, so each piece is processed in place.
        float* channels[] = { buffer[0].data() + offset, buffer[1].data() + offset };
        ASSERT_EQ (pieces.factory().process (pieces.get(), channels, channels, std::min (blockSize, n - offset)), SolmiraAax_Ok);
    }

    // Exact equality: splitting may not change a single sample.
    EXPECT_EQ (buffer, expected.channels);
    EXPECT_NE (buffer, input) << "the effect is on: the output must differ from the input";
}

TEST_F (AaxModuleFixture, PreparesOnlyForRatesAndSizesTheProcessorRunsAt)
{
    // The processor's own rule, at its edges and beyond them.
    constexpr double low = HostBlockRules::lowestSampleRate, high = HostBlockRules::highestSampleRate;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Each row gives a rate, a block size and whether prepare accepts them. Both edges pass.
    // nextafter gives the nearest double just outside each edge, and that must fail. Zero,
    // negative, NaN and infinite rates and block sizes below 1 must fail too.
    const struct
    {
        double fs;
        int blockSize;
        bool accepted;
    } table[] = {
        { low, 64, true },        { high, 64, true },           { 48000.0, 1, true },
        { 0.0, 64, false },       { -48000.0, 64, false },      { std::nan (""), 64, false },
        { infinity, 64, false },  { std::nextafter (low, 0.0), 64, false },
        { std::nextafter (high, infinity), 64, false },         { 48000.0, 0, false },
        { 48000.0, -64, false },
    };

    for (const auto& row : table)
    {
        // A fresh effect for each row, so a refused prepare never lands on an instance already
        // prepared by an earlier row.
        AaxEffectHandle effect (host, 0x6A636161);
        ASSERT_TRUE (effect.isValid());
        SCOPED_TRACE (std::to_string (row.fs) + " Hz, " + std::to_string (row.blockSize) + " samples");
        EXPECT_EQ (effect.factory().prepare (effect.get(), row.fs, row.blockSize),
                   row.accepted ? SolmiraAax_Ok : SolmiraAax_BadArgument);

        // Accepted rows process the noise; refused rows leave the effect unprepared. Either way
        // every output sample must be finite.
        const auto output = effect.process ({ noise (200, 31), noise (200, 32) });
        EXPECT_EQ (output.result, row.accepted ? SolmiraAax_Ok : SolmiraAax_NotPrepared);
        for (const auto& channel : output.channels)
            EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float x) { return std::isfinite (x); }));
    }
}
