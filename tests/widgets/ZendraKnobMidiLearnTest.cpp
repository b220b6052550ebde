/*
 * Checks the MIDI-learn knob's context menu: its fixed items, the message each chosen item
 * broadcasts, and that a callback outliving the knob stays silent. It also checks that the right
 * button opens the menu while the other buttons drag the knob. Broadcasts arrive through the
 * message loop, so each check of received messages goes through MessageLog, which pumps that loop
 * first.
 */
#include "tests/widgets/ImageWidgetTestSupport.h"
#include "widgets/ZendraKnobMidiLearn.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ImageWidgetTestSupport;

namespace
{
    /** Collects broadcast messages; ActionBroadcaster delivers them through
        the message loop, so each read pumps it first. */
    struct MessageLog final : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override { messages.add (message); }

        // Pumps the dispatch loop for 50 ms before returning, so messages posted by the call under
        // test have arrived; an empty result means none came in that window.
        juce::StringArray received()
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            return messages;
        }

        juce::StringArray messages;
    };
} // namespace

TEST (ZendraKnobMidiLearn, MenuOffersLearnAndClear)
{
    const struct
    {
        int itemId; // 0: a separator
        const char* text;
    } expected[] = { { 1, "Learn" }, { 0, "" }, { 2, "Clear Controllers" } };

    const auto menu = ZendraKnobMidiLearn::createMenu();
    juce::PopupMenu::MenuItemIterator it (menu);

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.text);
        ASSERT_TRUE (it.next());
        const auto& item = it.getItem();
        EXPECT_EQ (item.isSeparator, e.itemId == 0);
        EXPECT_EQ (item.itemID, e.itemId);
        EXPECT_EQ (item.text, e.text);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
    }

    // Nothing may follow Clear Controllers, so the menu holds exactly these three rows.
    EXPECT_FALSE (it.next());
}

TEST (ZendraKnobMidiLearn, ChosenItemBroadcastsItsMessage)
{
    const struct
    {
        int itemId;
        const char* expected; // nullptr: nothing sent
    } cases[] = {
        { 1, "ZendraKnobMidiLearn midiLearn paramName:toneKnob_" },
        { 2, "ZendraKnobMidiLearn midiClear paramName:toneKnob_" },
        { 0, nullptr }, // dismissed
        { 3, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.itemId);
        // A new knob and log for each case, so a message from one case cannot show up in the next.
        ZendraKnobMidiLearn knob ("toneKnob_");
        MessageLog log;
        knob.addActionListener (&log);

        // The callback is called directly with an item id as the menu would report it; id 0
        // (dismissed) and id 3 (not in the menu) must broadcast nothing.
        knob.createMenuCallback() (c.itemId);

        const auto received = log.received();
        if (c.expected == nullptr)
            EXPECT_TRUE (received.isEmpty());
        else
            EXPECT_EQ (received, juce::StringArray (c.expected));
    }
}

TEST (ZendraKnobMidiLearn, MenuClosingAfterTheKnobIsGoneSendsNothing)
{
    MessageLog log;
    auto knob = std::make_unique<ZendraKnobMidiLearn> ("dryLevelKnob_");
    knob->addActionListener (&log);

    auto callback = knob->createMenuCallback();
    // The knob is destroyed before the callback runs, so both menu ids must then broadcast
    // nothing.
    knob.reset();
    callback (1);
    callback (2);

    EXPECT_TRUE (log.received().isEmpty());
}

TEST (ZendraKnobMidiLearn, RightButtonOpensTheMenuAtTheMouse)
{
    ZendraKnobMidiLearn knob ("wetLevelKnob_");
    knob.setBounds (0, 0, 64, 64);
    MessageLog log;
    knob.addActionListener (&log);

    // The knob has no parent and sits at the origin, so the press at (20, 30) is what the menu
    // window's screen position is compared with below.
    knob.mouseDown (pressOn (knob, 20.0f, 30.0f, juce::ModifierKeys::rightButtonModifier));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The menu window sits next to the press.
    juce::Component* menuWindow = nullptr;
    // Takes the last visible desktop component other than the knob as the menu window; its
    // top-left must lie within 40 pixels of the press.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c->isVisible() && c != &knob)
            menuWindow = c;
    ASSERT_NE (menuWindow, nullptr);
    EXPECT_LT (menuWindow->getScreenBounds().getTopLeft().getDistanceFrom ({ 20, 30 }), 40);

    // Dismissing it sends nothing.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (log.received().isEmpty());
}

TEST (ZendraKnobMidiLearn, OtherPressesAreTheSlidersOwn)
{
    ZendraKnobMidiLearn knob ("reverbKnob_");
    knob.setBounds (0, 0, 64, 64);

    for (auto mods : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        SCOPED_TRACE (mods);
        // Reset for each button, so the increase checked below comes from this press alone.
        knob.setValue (0.0, juce::dontSendNotification);

        // A press and an upward drag turn the knob, and open no menu.
        knob.mouseDown (pressOn (knob, 20.0f, 30.0f, mods));
        knob.mouseDrag (pressOn (knob, 20.0f, -20.0f, mods));
        knob.mouseUp (pressOn (knob, 20.0f, -20.0f, {}));
        EXPECT_GT (knob.getValue(), 0.0);
        // Returns false when no menu is open, showing that neither button opened one.
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    }
}

} // namespace SOLMIRA_TEST_UNIT
