/*
 * Connects the host's program calls to the program bank. initPrograms fills every program and
 * every parameter from the parameter records' initial values. setCurrentProgram switches the
 * program inside a ResyncScope, so the host hears of the pushed values only after the lock is
 * released. getProgramName names a program after the preset path of its active set.
 */
#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/ProductInfo.h"
#include "processor/UserFolders.h"

void SolmiraHX2719AudioProcessor::initPrograms()
{
    std::array<float, numHostParameters> initialValues {};
    for (const auto& record : parameterRecords)
        initialValues[(size_t) record.parameterIndex] = record.normalisedInitialValue();

    programBank.initialise (initialValues);
    for (const auto& record : parameterRecords)
        hostParameters[(size_t) record.parameterIndex]->setValue (initialValues[(size_t) record.parameterIndex]);
}

void SolmiraHX2719AudioProcessor::setCurrentProgram (int index)
{
    if (! ProgramBank::isProgramIndex (index))
        return;

    {
        const ResyncScope resync (*this);
        programBank.setCurrentProgram (index);
        pushLiveSetAndResync (PushOrigin::host);
    }

    // Raised only after the scope has closed and the host has been told, so the editor polls a
    // program change that is already complete.
    parametersChanged = true;
    channelChanged = true;
    programChanged = true;
}

const juce::String SolmiraHX2719AudioProcessor::getProgramName (int index)
{
    if (! ProgramBank::isProgramIndex (index))
        return {};

    const auto path = getProgramPresetPath (index, getProgram (index).getActiveChannel());
    const auto file = resolvePresetPath (getUserPresetFolder(), path);
    if (file != juce::File())
        return file.getFileNameWithoutExtension();

    // A path that is refused is never read, but the host still shows its last name.
    const auto name = path.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
    const int dot = name.lastIndexOfChar ('.');
    // dot > 0 keeps a name such as ".zspr" whole instead of returning an empty name.
    return dot > 0 ? name.substring (0, dot) : name;
}

juce::File SolmiraHX2719AudioProcessor::getUserPresetFolder()
{
    return getUserPresetFolderIn (UserFolders::documents().folder);
}

juce::File SolmiraHX2719AudioProcessor::getUserPresetFolderIn (const juce::File& documentsFolder)
{
    // No documents folder, no preset folder: never one at the file system's root.
    if (documentsFolder == juce::File())
        return {};
    return documentsFolder.getChildFile (ProductInfo::companyName)
        .getChildFile ("Presets")
        .getChildFile (ProductInfo::folderName);
}
