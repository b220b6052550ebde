#include "widgets/ZendraModalPanel.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    // The plug-in editor that is or holds component; null outside every editor.
    const juce::Component* editorOf (const juce::Component& component)
    {
        if (auto* editor = dynamic_cast<const juce::AudioProcessorEditor*> (&component))
            return editor;
        return component.findParentComponentOfClass<juce::AudioProcessorEditor>();
    }

    // What a panel's modal state belongs to: its editor, or outside any editor its window.
    const juce::Component& ownerOf (const juce::Component& component)
    {
        if (auto* editor = editorOf (component))
            return *editor;
        return *component.getTopLevelComponent();
    }

    bool holds (const juce::Component& owner, const juce::Component& component)
    {
        return &owner == &component || owner.isParentOf (&component);
    }

    // The most recently entered modal component still active inside owner.
    juce::Component* frontModalIn (const juce::Component& owner)
    {
        for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
            if (auto* modal = juce::Component::getCurrentlyModalComponent (i); modal != nullptr && holds (owner, *modal))
                return modal;
        return nullptr;
    }
} // namespace

namespace ZendraModalPanel
{
    void suspendParent (juce::Component& panel, bool parentIsModal)
    {
        auto* parent = panel.getParentComponent();
        if (parentIsModal && parent != nullptr && frontModalIn (ownerOf (*parent)) == parent)
            parent->exitModalState (1);
    }

    void enter (juce::Component& panel)
    {
        if (! panel.isCurrentlyModal (false))
            panel.enterModalState (true, nullptr, false);
    }

    void leave (juce::Component& panel, bool parentIsModal)
    {
        panel.exitModalState (1);

        auto* parent = panel.getParentComponent();
        if (parentIsModal && parent != nullptr && frontModalIn (ownerOf (*parent)) != parent)
            enter (*parent);
    }

    bool letsEventThrough (const juce::Component& panel, const juce::Component* target)
    {
        if (target == nullptr)
            return false;

        const auto* targetEditor = editorOf (*target);
        if (targetEditor == nullptr || holds (*targetEditor, panel))
            return false;

        // The framework asks only the process's top modal component; the
        // target's editor decides as the framework would if it were alone.
        auto* modal = frontModalIn (*targetEditor);
        return modal == nullptr || holds (*modal, *target) || modal->canModalEventBeSentToComponent (target);
    }
} // namespace ZendraModalPanel
