#pragma once

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolders.h"
#include <juce_core/juce_core.h>
#include <cstdlib>

/** Folders of their own for a plug-in module loaded by a host-level test,
    whose editor copies factory presets and writes its settings file the first
    time it opens: so that nothing under /opt is read and nothing in the real
    home is written. */
namespace HostedPluginHome
{
    /** The hosted module's stand-in for the machine-wide data folder (/opt),
        where its first opening looks for factory presets. The module reads
        the variable once, so the folder is the process's; each test empties it. */
    struct FactoryPresetRoot final
    {
        FactoryPresetRoot() { ::setenv ("SOLMIRA_FACTORY_PRESET_ROOT", folder.getFullPathName().toRawUTF8(), 1); }
        ~FactoryPresetRoot() { folder.deleteRecursively(); }

        const juce::File folder { TestFolders::createUnique ("solmira-factory-root") };
    };

    inline const juce::File& factoryPresetRoot()
    {
        static const FactoryPresetRoot root;
        return root.folder;
    }

    /** A home of its own for the hosted plug-in (the documents folder is
        found under HOME), and an empty factory preset root. */
    struct TemporaryHome final
    {
        TemporaryHome()
        {
            folder.createDirectory();
            documents.createDirectory();
            factoryPresetRoot().deleteRecursively();
            factoryPresetRoot().createDirectory();
        }

        ~TemporaryHome() { folder.deleteRecursively(); }

        const juce::File folder { TestFolders::createUnique ("solmira-user-home") };
        const juce::File documents { folder.getChildFile ("Documents") };
        const ScopedEnvironment home { "HOME", folder.getFullPathName().toRawUTF8() };
    };
} // namespace HostedPluginHome
