#pragma once

#include "processor/PatchLoadResult.h"
#include "processor/ProductInfo.h"
#include "tests/processor/ProcessorTestSupport.h"

/** Program tables, documents and snapshots for the patch document tests. */
namespace PatchDocumentTestSupport
{
    using namespace ProcessorTestSupport;

    constexpr int numPrograms = Processor::numPrograms;
    constexpr int numSets = Program::numSets;
    constexpr int numValues = Program::numValues;

    /** Every program and set different, on the grid the document keeps exactly
        (switches, choice indices, five-decimal floats), with preset paths that
        need escaping; then program `current` is made current. */
    inline void fillDistinctTable (Processor& p, uint32_t seed, int current)
    {
        std::mt19937 random (seed);
        for (int i = 0; i < numPrograms; ++i)
        {
            auto& program = p.getProgram (i);
            program.setActiveChannel ((int) (random() % 2));
            for (int set = 0; set < numSets; ++set)
            {
                p.setProgramPresetPath (i, set, juce::String::fromUTF8 ("R\xc3\xa4ume & \"Hallen\"\\")
                                                    + juce::String (i) + (set == 0 ? " A" : " B") + ".zspr");
                program.setValue (set, Processor::onBypassIndex, (float) (random() % 2));
                program.setValue (set, Processor::reverbTypeIndex, (float) (random() % 5) / 4.0f);
                program.setValue (set, Processor::stereoOnIndex, (float) (random() % 2));
                for (int index = Processor::reverbIndex; index < numValues; ++index)
                    program.setValue (set, index, (float) (random() % 100001) / 100000.0f);
            }
        }
        p.setCurrentProgram (current);
    }

    /** A value as a document keeps it: the choice as its index, the rest to five decimals. */
    inline float documentScale (int index, float v)
    {
        if (index == Processor::reverbTypeIndex)
            return (float) juce::roundToInt (4.0f * v);
        return (float) juce::roundToInt (v * 100000.0f) / 100000.0f;
    }

    /** A program of `expected` against one of `actual`, as the documents carry them. */
    struct ProgramOf
    {
        const Processor& processor;
        int index;
        const Program& program() const { return processor.getProgram (index); }
    };

    inline void expectSameSets (ProgramOf expectedProgram, ProgramOf actualProgram, const std::string& where)
    {
        const auto& expected = expectedProgram.program();
        const auto& actual = actualProgram.program();
        for (int set = 0; set < numSets; ++set)
        {
            EXPECT_EQ (actualProgram.processor.getProgramPresetPath (actualProgram.index, set),
                       expectedProgram.processor.getProgramPresetPath (expectedProgram.index, set))
                << where << " set " << set;
            for (int index = 0; index < numValues; ++index)
                EXPECT_EQ (documentScale (index, actual.getValue (set, index)), documentScale (index, expected.getValue (set, index)))
                    << where << " set " << set << " value " << index;
        }
    }

    inline void expectSameProgram (ProgramOf expected, ProgramOf actual, const std::string& where)
    {
        EXPECT_EQ (actual.program().getActiveChannel(), expected.program().getActiveChannel()) << where;
        expectSameSets (expected, actual, where);
    }

    /** The same program table, current program and parameters, as far as the documents carry them. */
    inline void expectSameTable (Processor& expected, Processor& actual)
    {
        EXPECT_EQ (actual.getCurrentProgram(), expected.getCurrentProgram());
        for (int i = 0; i < numPrograms; ++i)
            expectSameProgram ({ expected, i }, { actual, i }, "program " + std::to_string (i));
        for (int index = 0; index < numValues; ++index)
            EXPECT_FLOAT_EQ (actual.getParameters()[index]->getValue(), expected.getParameters()[index]->getValue()) << index;
    }

    /** The seven parameters' normalised values, in index order. */
    inline std::vector<float> parameterValues (Processor& p)
    {
        std::vector<float> values;
        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    /** The whole program table as the host state carries it. */
    inline juce::String stateText (const Processor& p)
    {
        return p.createStateXml (false).toString();
    }

    inline juce::String text (const juce::XmlElement& document)
    {
        return document.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    inline juce::MemoryBlock stateBlock (const juce::XmlElement& document)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (document, block);
        return block;
    }

    inline juce::MemoryBlock stateBlock (const juce::String& xml)
    {
        return stateBlock (*juce::parseXML (xml));
    }

    /** Everything a restore could change: the whole program table and current
        program (the host state), the parameters and the change flags. */
    struct Snapshot
    {
        explicit Snapshot (Processor& p)
        {
            p.getStateInformation (state);
            for (int index = 0; index < numValues; ++index)
                parameters[index] = p.getParameters()[index]->getValue();
            flags = p.programChanged || p.parametersChanged || p.channelChanged;
        }

        bool operator== (const Snapshot& other) const
        {
            return state == other.state && std::equal (parameters, parameters + numValues, other.parameters) && flags == other.flags;
        }

        juce::MemoryBlock state;
        float parameters[numValues] {};
        bool flags = false;
    };

    inline void clearFlags (Processor& p)
    {
        p.programChanged = false;
        p.parametersChanged = false;
        p.channelChanged = false;
    }

    /** A preset file with the given "Value" elements (document text). */
    inline juce::String presetFile (const juce::String& values,
                                    const juce::String& productIdentifier = ProductInfo::productIdentifier,
                                    const juce::String& presetVersion = "1.0",
                                    const juce::String& rootTag = "zendraPatch")
    {
        return "<" + rootTag + " version=\"1.0\"><DeviceName>Solmira HX2719</DeviceName>"
               + "<Properties deviceProductID=\"" + productIdentifier + "\" deviceVersion=\"1.1.0\" presetVersion=\""
               + presetVersion + "\">" + values + "</Properties></" + rootTag + ">";
    }

    inline juce::String valueElement (const juce::String& name, const juce::String& value)
    {
        return "<Value property=\"" + name + "\" type=\"number\">" + value + "</Value>";
    }

    /** Processes a few blocks of noise; true when every output sample is finite. */
    inline bool processesFinite (Processor& p, int blocks = 4)
    {
        for (int b = 0; b < blocks; ++b)
        {
            auto buffer = noise (2, 512, (uint32_t) b + 1);
            process (p, buffer);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        return false;
        }
        return true;
    }
} // namespace PatchDocumentTestSupport
