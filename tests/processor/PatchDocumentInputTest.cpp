#include "processor/PatchDocumentInput.h"
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <limits>

namespace SOLMIRA_TEST_UNIT {

namespace
{
    bool safe (const std::string& bytes)
    {
        return PatchDocumentInput::isSafeToParse (bytes.data(), bytes.size());
    }

    juce::MemoryBlock stateBlockOf (const juce::String& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        return block;
    }

    /** The framework's tree read as ours: the same elements, attributes,
        values and text in the same places, with the same names except where
        ours stand in for names we never read. */
    bool sameButForUnknownNames (const juce::XmlElement& ours, const juce::XmlElement& framework)
    {
        if (ours.isTextElement() || framework.isTextElement())
            return ours.isTextElement() && framework.isTextElement() && ours.getText() == framework.getText();
        if (ours.getTagName() != framework.getTagName() && ours.getTagName() != PatchDocumentInput::unknownTag)
            return false;
        if (ours.getNumAttributes() != framework.getNumAttributes() || ours.getNumChildElements() != framework.getNumChildElements())
            return false;
        for (int i = 0; i < ours.getNumAttributes(); ++i)
            if (ours.getAttributeValue (i) != framework.getAttributeValue (i)
                || (ours.getAttributeName (i) != framework.getAttributeName (i) && ours.getAttributeName (i) != PatchDocumentInput::unknownAttribute))
                return false;
        for (int i = 0; i < ours.getNumChildElements(); ++i)
            if (! sameButForUnknownNames (*ours.getChildElement (i), *framework.getChildElement (i)))
                return false;
        return true;
    }
} // namespace

TEST (PatchDocumentInput, IntegersAreReadAsAtoiReadsThemWithoutOverflow)
{
    const std::pair<const char*, int> cases[] = {
        { "12", 12 },       { " \t\r\n\v\f7", 7 },  { "+3", 3 },           { "-4", -4 },
        { "5x", 5 },        { "1.9", 1 },           { "", 0 },             { "abc", 0 },
        { "- 1", 0 },       { "+-1", 0 },           { "0012", 12 },        { "2147483647", 2147483647 },
        { "2147483648", std::numeric_limits<int>::max() },                 { "-2147483648", std::numeric_limits<int>::min() },
        { "99999999999999999999", std::numeric_limits<int>::max() },      { "-99999999999999999999", std::numeric_limits<int>::min() },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (PatchDocumentInput::readInteger (text), expected) << "\"" << text << "\"";
}

TEST (PatchDocumentInput, NumbersThatAreNotFiniteReadAsZero)
{
    const std::pair<const char*, float> cases[] = {
        { "0.50000", 0.5f },   { " 0.25 ", 0.25f }, { "-1.5", -1.5f },         { "2e-1", 0.2f },
        { "nan", 0.0f },       { "-NaN", 0.0f },    { "inf", 0.0f },           { "-inf", 0.0f },
        { "1e999", 0.0f },     { "x", 0.0f },       { "", 0.0f },              { "1e-60", 0.0f },
        { "1e39", std::numeric_limits<float>::max() },   { "-1e39", -std::numeric_limits<float>::max() },
        { "1e99999999999999999999", 0.0f },              { "1e-99999999999999999999", 0.0f },
        { "1e00000000000000000001", 10.0f },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_FLOAT_EQ (PatchDocumentInput::readNumber (text), expected) << "\"" << text << "\"";

    // The version number keeps the framework's reading where it can hold the number.
    EXPECT_EQ (PatchDocumentInput::readDouble ("1.1"), 1.1);
    EXPECT_EQ (PatchDocumentInput::readDouble ("inf"), std::numeric_limits<double>::infinity());
    EXPECT_EQ (PatchDocumentInput::readDouble ("1e99999999999"), 0.0);
}

TEST (PatchDocumentInput, OnlyWellFormedUtf8IsParsed)
{
    const std::pair<std::string, bool> cases[] = {
        { "<a>plain</a>", true },
        { "<a>\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e</a>", true }, // two, three and four bytes
        { "<a>\xc0\x80</a>", false },                               // overlong zero
        { "<a>\xe0\x80\xaf</a>", false },                           // overlong three bytes
        { "<a>\xed\xa0\x80</a>", false },                           // surrogate
        { "<a>\xf4\x90\x80\x80</a>", false },                       // above U+10FFFF
        { "<a>\xf8\x88\x80\x80\x80</a>", false },                   // five bytes
        { "<a>\x80</a>", false },                                   // lone continuation
        { "<a>\xc3", false },                                       // cut short at the end
        { std::string ("<a/>\0\xff", 6), true },                    // the text ends at its zero
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ (safe (bytes), expected) << juce::String::toHexString (bytes.data(), (int) bytes.size());
}

TEST (PatchDocumentInput, CharacterReferencesMustNameCharacters)
{
    const std::pair<const char*, bool> cases[] = {
        { "<a p=\"&#233;\">&#x20AC;&#X1d11e;&#9;</a>", true },
        { "<a>&amp;&lt;&gt;&quot;&apos;</a>", true },
        { "<a>&#0;</a>", false },         { "<a>&#x0;</a>", false },        { "<a>&#x;</a>", false },
        { "<a>&#;</a>", false },          { "<a>&#12a;</a>", false },       { "<a>&#xD800;</a>", false },
        { "<a>&#x110000;</a>", false },   { "<a>&#x80000000;</a>", false }, { "<a>&#x000000041;</a>", false },
        { "<a>&#1114112;</a>", false },   { "<a>&#65</a>", false },
    };
    for (const auto& [xml, expected] : cases)
        EXPECT_EQ (safe (xml), expected) << xml;
}

TEST (PatchDocumentInput, DocumentTypesInstructionsAndDeepMarkupAreRefused)
{
    EXPECT_FALSE (safe ("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"));
    EXPECT_FALSE (safe ("<?xml version=\"1.0\"?>\n<!doctype a><a/>"));
    EXPECT_TRUE (safe ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- saved --><a><![CDATA[x]]></a>"));
    EXPECT_TRUE (safe (" <?xml version=\"1.0\"?><a/>"));
    EXPECT_FALSE (safe ("<?xml version=\"1.0\"?><a><?pi?>text</a>"));
    EXPECT_FALSE (safe ("<a/><?pi?>"));

    // A root holding empty elements: as many '<' as the limit allows, and one more.
    const auto limit = (size_t) PatchDocumentInput::maxMarkupCharacters;
    auto withChildren = [] (size_t children) {
        std::string xml = "<r>";
        for (size_t k = 0; k < children; ++k)
            xml += "<b/>";
        return xml + "</r>";
    };
    const auto atLimit = withChildren (limit - 2);
    EXPECT_TRUE (safe (atLimit));
    EXPECT_FALSE (safe (withChildren (limit - 1)));
    EXPECT_TRUE (safe (atLimit + std::string (1, '\0') + "<")) << "markup after the text's end does not count";
}

TEST (PatchDocumentInput, StateBlocksAreUnwrappedAsTheFrameworkDoes)
{
    const juce::String xml ("<zendraPatch version=\"1.0\"><Properties/></zendraPatch>");
    const auto block = stateBlockOf (xml);

    const auto document = PatchDocumentInput::parseStateBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (document->isEquivalentTo (juce::parseXML (xml).get(), false));

    // Whatever follows the block (the plug-in wrappers append their own data) is ignored.
    juce::MemoryBlock followed (block);
    followed.append ("\xff\xfe trailing", 11);
    EXPECT_NE (PatchDocumentInput::parseStateBlock (followed.getData(), (int) followed.getSize()), nullptr);

    // Cut anywhere, a block gives what the framework's reader gives for it.
    for (int size = 0; size <= (int) block.getSize(); ++size)
    {
        const auto ours = PatchDocumentInput::parseStateBlock (block.getData(), size);
        const auto framework = juce::AudioProcessor::getXmlFromBinary (block.getData(), size);
        ASSERT_EQ (ours == nullptr, framework == nullptr) << size;
        if (ours != nullptr)
        {
            EXPECT_TRUE (sameButForUnknownNames (*ours, *framework)) << size; // a cut name is no name of ours
        }
    }
    EXPECT_EQ (PatchDocumentInput::parseStateBlock (nullptr, 100), nullptr);

    juce::MemoryBlock wrongTag (block);
    static_cast<char*> (wrongTag.getData())[0] ^= 1;
    EXPECT_EQ (PatchDocumentInput::parseStateBlock (wrongTag.getData(), (int) wrongTag.getSize()), nullptr);

    // A multi-byte character cut by the block's end leaves text that is refused.
    const juce::String accented (juce::CharPointer_UTF8 ("<a>\xc3\xa9</a>"));
    auto cut = stateBlockOf (accented);
    const int textEnd = 8 + 4; // "<a>" and the first byte of the character
    EXPECT_EQ (PatchDocumentInput::parseStateBlock (cut.getData(), textEnd), nullptr);
}

TEST (PatchDocumentInput, NamesWeNeverReadReachTheParserAsStandIns)
{
    // Every name the framework's parser reads stays in its process-wide pool;
    // only ours may reach it. Tags are compared ignoring case, attribute names exactly.
    const struct
    {
        const char* xml;
        const char* tag;       // the root's tag as parsed
        const char* attribute; // its first attribute's name as parsed
    } cases[] = {
        { "<zendraPatch version=\"1.0\"/>", "zendraPatch", "version" },
        { "<ZENDRAPATCH Version=\"1.0\"/>", "zendraPatch", PatchDocumentInput::unknownAttribute },
        { "<presetproperties v100Copied=\"yes\"/>", "PresetProperties", "v100Copied" },
        { "<neverSeen_1 neverSeen_2=\"x\"/>", PatchDocumentInput::unknownTag, PatchDocumentInput::unknownAttribute },
        { "<a:b.c-d e:f=\"x\"/>", PatchDocumentInput::unknownTag, PatchDocumentInput::unknownAttribute },
        { "<unknown unknown=\"x\"/>", PatchDocumentInput::unknownTag, PatchDocumentInput::unknownAttribute },
    };
    for (const auto& c : cases)
    {
        const auto document = PatchDocumentInput::parseText (c.xml);
        ASSERT_NE (document, nullptr) << c.xml;
        EXPECT_EQ (document->getTagName(), c.tag) << c.xml;
        EXPECT_EQ (document->getAttributeName (0), c.attribute) << c.xml;
    }

    // Names are ASCII: beyond it the framework asks the host's locale.
    EXPECT_EQ (PatchDocumentInput::parseText (juce::CharPointer_UTF8 ("<Gr\xc3\xb6\xc3\x9f" "e/>")), nullptr);
    EXPECT_EQ (PatchDocumentInput::parseText (juce::CharPointer_UTF8 ("<a \xc3\xa9=\"1\"/>")), nullptr);

    // A document of a newer version, with elements and attributes we do not
    // know among ours, keeps every element, attribute, value and text in its place.
    const juce::String newer ("<zendraPatch version=\"2.0\" colour=\"blue\"><DeviceName>Solmira HX2719</DeviceName>"
                              "<Extra a=\"1\"><Deeper>t</Deeper></Extra><Properties deviceProductID=\"x\" deviceVersion=\"2\" "
                              "presetVersion=\"1.1\" added=\"y\"><Value property=\"reverb\" type=\"number\" unit=\"%\">0.25</Value>"
                              "<Curve points=\"3\"/></Properties></zendraPatch>");
    const auto ours = PatchDocumentInput::parseText (newer);
    const auto framework = juce::parseXML (newer);
    ASSERT_NE (ours, nullptr);
    EXPECT_TRUE (sameButForUnknownNames (*ours, *framework));
    EXPECT_EQ (ours->getChildElement (1)->getTagName(), juce::String (PatchDocumentInput::unknownTag));
    EXPECT_EQ (ours->getChildElement (2)->getAttributeValue (3), "y");
}

TEST (PatchDocumentInput, BytesAndTextParseTheSameDocuments)
{
    const std::string xml = "<?xml version=\"1.0\"?><zendraPatch><Value property=\"reverb\">0.5</Value></zendraPatch>";
    const auto fromBytes = PatchDocumentInput::parseBytes (xml.data(), xml.size());
    const auto fromText = PatchDocumentInput::parseText (juce::String (xml));
    ASSERT_TRUE (fromBytes != nullptr && fromText != nullptr);
    EXPECT_TRUE (fromBytes->isEquivalentTo (fromText.get(), false));

    EXPECT_EQ (PatchDocumentInput::parseBytes (nullptr, 3), nullptr);
    EXPECT_EQ (PatchDocumentInput::parseBytes ("<a>\xc3", 4), nullptr);
    EXPECT_EQ (PatchDocumentInput::parseBytes ("", 0), nullptr);
    EXPECT_EQ (PatchDocumentInput::parseText ("<!DOCTYPE a><a/>"), nullptr);
}

} // namespace SOLMIRA_TEST_UNIT
