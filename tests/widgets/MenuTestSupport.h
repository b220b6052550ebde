#pragma once

#include "processor/SolmiraHX2719AudioProcessor.h"
#include "tests/support/DisplayAtoms.h"
#include "tests/support/NamesOnDisk.h"
#include "widgets/ZendraPresetMenu.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/** Temporary folder trees, a popup stand-in and message-loop helpers for the
    menu, dialog and browser tests. */
namespace MenuTestSupport
{
    /** A folder of its own under the temporary folder, deleted afterwards.
        add ("Warm/Big.zspr") makes a file (and its folders); "Empty/" a folder. */
    struct TempTree
    {
        TempTree() { root.createDirectory(); }
        ~TempTree() { root.deleteRecursively (false); }

        juce::File add (const juce::String& relative, const juce::String& content = "x") const
        {
            if (relative.endsWith ("/"))
            {
                const auto folder = root.getChildFile (relative.dropLastCharacters (1));
                folder.createDirectory();
                return folder;
            }
            const auto file = root.getChildFile (relative);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (content);
            return file;
        }

        juce::File file (const juce::String& relative) const { return root.getChildFile (relative); }
        juce::String path() const { return root.getFullPathName(); }

        juce::File root { juce::File::createTempFile ("tree") };
    };

    using NamesOnDisk::addRaw;
    using NamesOnDisk::namesThatAreNotUtf8;

    /** A TempTree that may hold names that are not UTF-8: removed entry by
        entry as bytes, never through the framework's folder listing. */
    struct TempTreeOfBytes : TempTree
    {
        ~TempTreeOfBytes() { NamesOnDisk::removeTree (root); }
    };

    /** A preset folder holding valid presets (Good.zspr, Sub/Inner.zspr)
        beside names that are not UTF-8, as presets and as folders holding
        a preset, at the root and one level down. Only the valid ones can
        be listed. */
    struct TreeWithNamesThatAreNotUtf8 : TempTreeOfBytes
    {
        TreeWithNamesThatAreNotUtf8()
        {
            add ("Good.zspr");
            add ("Sub/Inner.zspr");
            for (const auto& name : namesThatAreNotUtf8())
                for (const std::string level : { "", "Sub/" })
                {
                    EXPECT_TRUE (addRaw (root, level + name + ".zspr"));
                    EXPECT_TRUE (addRaw (root, level + name + "/"));
                    EXPECT_TRUE (addRaw (root, level + name + "/Hidden.zspr"));
                }
        }

        /** The valid presets, as the menu lists them: sub-folders' first. */
        juce::StringArray validPresets() const
        {
            return { file ("Sub/Inner.zspr").getFullPathName(), file ("Good.zspr").getFullPathName() };
        }
    };

    /** Stands in for the popup: keeps the menu shown and the callback, so a test can choose an id. */
    struct PopupStandIn
    {
        template <typename Menu>
        void attach (Menu& menu)
        {
            menu.menuPresenter = [this] (const juce::PopupMenu& shown, std::function<void (int)> onChosen)
            {
                ++timesShown;
                lastMenu = shown;
                choose = std::move (onChosen);
            };
        }

        int timesShown = 0;
        juce::PopupMenu lastMenu;
        std::function<void (int)> choose;
    };

    /** Entries of a popup menu: text, enabled, ticked, has a sub-menu. */
    struct Entry
    {
        juce::String text;
        bool enabled;
        bool ticked;
        const juce::PopupMenu* subMenu;
        int id;
    };

    inline std::vector<Entry> entries (const juce::PopupMenu& menu)
    {
        std::vector<Entry> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back ({ item.text, item.isEnabled, item.isTicked, item.subMenu.get(), item.itemID });
        }
        return result;
    }

    /** Runs the message loop (timers, posted clicks, async updates) for ms milliseconds. */
    inline void pump (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** Runs the message loop until the condition holds; false if it still does
        not after timeoutMs, a wait long enough for a busy machine. */
    template <typename Condition>
    bool pumpUntil (Condition condition, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (10);
        }
        return true;
    }

    /** Runs the message loop until a dialog's timer has set its button's state
        again (setDialogButtonActive, on every tick), so that the state seen
        follows what came before, however late a busy machine runs the timer. */
    inline bool pumpUntilTick (juce::Button& button)
    {
        button.setAlpha (0.25f); // an alpha the timer never sets
        const float untouched = button.getAlpha();
        return pumpUntil ([&] { return button.getAlpha() != untouched; });
    }

    inline juce::Component* child (juce::Component& parent, const juce::String& name)
    {
        for (auto* c : parent.getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    template <typename Type>
    Type& childAs (juce::Component& parent, const juce::String& name)
    {
        auto* c = dynamic_cast<Type*> (child (parent, name));
        if (c == nullptr)
            throw std::runtime_error (("no child " + name).toStdString());
        return *c;
    }

    inline juce::Component* topModal()
    {
        return juce::Component::getCurrentlyModalComponent();
    }

    /** The editor's window stand-in: a 325 x 454 component on the desktop, since
        a component is modal only while it is on screen. */
    struct Window : juce::Component
    {
        Window()
        {
            setBounds (0, 0, 325, 454);
            addToDesktop (0);
            setVisible (true);
        }

        /** Adds a hidden panel over the whole window, as the editor adds its panels. */
        void holdHidden (juce::Component& panel)
        {
            addChildComponent (panel);
            panel.setBounds (getLocalBounds());
        }
    };

    /** A preset folder holding Warm/Old.zspr, saved by the processor through the
        preset menu rooted there; the live set then differs from the file. */
    struct OldPresetFolder
    {
        OldPresetFolder()
        {
            menu.setRootFolder (presets.path());
            menu.setWildcard ("*.zspr");
            EXPECT_TRUE (menu.savePreset (&processor, "Warm\\Old.zspr"));
            oldText = presets.file ("Warm/Old.zspr").loadFileAsString();
            processor.getParameters()[SolmiraHX2719AudioProcessor::reverbIndex]->setValueNotifyingHost (0.875f);
        }

        TempTree presets;
        SolmiraHX2719AudioProcessor processor;
        ZendraPresetMenu menu { "presetMenu_" };
        juce::String oldText;
    };
} // namespace MenuTestSupport
