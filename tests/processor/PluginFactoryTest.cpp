#include "processor/ProductInfo.h"
#include "tests/support/Vst3Module.h"
#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/vsttypes.h>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace SOLMIRA_TEST_UNIT {

// Reads the built module's factory directly through the VST3 interfaces, as a
// host's scanner does: entry points, class identifiers, categories, names, version.

namespace
{
    using Steinberg::IPluginFactory;
    using Steinberg::IPluginFactory2;

    using Module = Vst3Module;

    /** The class identifier derived from its text: a three-letter tag as six
        hex digits, the plug-in code as eight, the first nine characters of the
        name (lower-cased, zero past the end) as two each; read back as fields of
        8, 4, 4 and 8 x 2 digits and laid out big-endian, as VST3 does off Windows. */
    std::array<unsigned char, 16> expectedClassId (const char* tag, const char* code, const char* name)
    {
        char text[40] = {};
        int at = std::snprintf (text, sizeof (text), "%02X%02X%02X", tag[0], tag[1], tag[2]);
        at += std::snprintf (text + at, sizeof (text) - (size_t) at, "%02X%02X%02X%02X", code[0], code[1], code[2], code[3]);
        const size_t length = std::strlen (name);
        for (size_t i = 0; i < 9; ++i)
        {
            unsigned char c = i < length ? (unsigned char) name[i] : 0;
            if (c >= 'A' && c <= 'Z')
                c = (unsigned char) (c - 'A' + 'a');
            at += std::snprintf (text + at, sizeof (text) - (size_t) at, "%02X", c);
        }

        unsigned long a = 0;
        unsigned int b = 0, c = 0, d[8] = {};
        std::sscanf (text, "%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X",
                     &a, &b, &c, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7]);

        return { (unsigned char) (a >> 24), (unsigned char) (a >> 16), (unsigned char) (a >> 8), (unsigned char) a,
                 (unsigned char) (b >> 8), (unsigned char) b, (unsigned char) (c >> 8), (unsigned char) c,
                 (unsigned char) d[0], (unsigned char) d[1], (unsigned char) d[2], (unsigned char) d[3],
                 (unsigned char) d[4], (unsigned char) d[5], (unsigned char) d[6], (unsigned char) d[7] };
    }

    std::array<unsigned char, 16> idOf (const Steinberg::TUID cid)
    {
        std::array<unsigned char, 16> id {};
        std::memcpy (id.data(), cid, 16);
        return id;
    }
} // namespace

TEST (PluginFactory, ModuleExportsItsEntryPoints)
{
    Module module;
    ASSERT_NE (module.handle, nullptr) << dlerror();
    EXPECT_NE (module.moduleEntry, nullptr);
    EXPECT_NE (module.moduleExit, nullptr);
    EXPECT_NE (module.getFactory, nullptr);
    EXPECT_TRUE (module.entered);
}

TEST (PluginFactory, RegistersTheProcessorAndControllerClasses)
{
    Module module;
    ASSERT_NE (module.getFactory, nullptr);
    IPluginFactory* factory = module.getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo {};
    ASSERT_EQ (factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Zendra");

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2_iid, (void**) &factory2), Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);
    ASSERT_EQ (factory2->countClasses(), 2);

    struct Expected
    {
        const char* category;
        const char* tag;
    };
    const Expected classes[] = {
        { kVstAudioEffectClass, "VST" },           // "Audio Module Class"
        { kVstComponentControllerClass, "VSE" },   // "Component Controller Class"
    };

    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.category, classes[i].category);
        EXPECT_STREQ (info.name, "Solmira HX2719");
        EXPECT_STREQ (info.subCategories, "Fx|Reverb");
        EXPECT_STREQ (info.vendor, "Zendra");
        EXPECT_STREQ (info.version, "1.1.0");
        // The SDK linked here (the one inside Debian's JUCE), not the original build's "VST 3.6.13".
        EXPECT_STREQ (info.sdkVersion, kVstVersionString);
        EXPECT_EQ (std::string (info.sdkVersion).rfind ("VST 3.7", 0), 0u) << info.sdkVersion;
        EXPECT_EQ (idOf (info.cid), expectedClassId (classes[i].tag, "Zsx4", "Solmira HX2719")) << "class " << i;

        // The module's identity is the one the processor and its documents are built with.
        EXPECT_STREQ (info.name, ProductInfo::name);
        EXPECT_STREQ (info.vendor, ProductInfo::companyName);
        EXPECT_STREQ (info.version, ProductInfo::version);
        EXPECT_EQ (idOf (info.cid), expectedClassId (classes[i].tag, ProductInfo::pluginCode, ProductInfo::name)) << "class " << i;
    }

    // The derivation spelled out once for the processor: 'VST', 'Zsx4', "solmira h".
    const std::array<unsigned char, 16> component { 0x56, 0x53, 0x54, 0x5A, 0x73, 0x78, 0x34, 0x73,
                                                    0x6F, 0x6C, 0x6D, 0x69, 0x72, 0x61, 0x20, 0x68 };
    EXPECT_EQ (expectedClassId ("VST", "Zsx4", "Solmira HX2719"), component);

    factory2->release();
    factory->release();
}

TEST (PluginFactory, ProductIdentifierIsTheStoredOne)
{
    // Every preset file and host state stores it, so its value is fixed for
    // good; the modules' bundle identifier is the same one.
    EXPECT_STREQ (ProductInfo::productIdentifier, "com.example.zendra.solmirahx2719");
    EXPECT_STREQ (ProductInfo::bundleIdentifier, ProductInfo::productIdentifier);
}

} // namespace SOLMIRA_TEST_UNIT
