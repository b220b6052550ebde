#include "widgets/ZendraModalPanel.h"

namespace ZendraModalPanel
{
    void suspendParent (juce::Component& panel, bool parentIsModal)
    {
        auto* parent = panel.getParentComponent();
        if (parentIsModal && parent != nullptr && juce::Component::getCurrentlyModalComponent() == parent)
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
        if (parentIsModal && parent != nullptr && juce::Component::getCurrentlyModalComponent() != parent)
            enter (*parent);
    }
} // namespace ZendraModalPanel
