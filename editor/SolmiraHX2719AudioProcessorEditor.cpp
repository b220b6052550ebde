/*
 * Builds and runs the plug-in's editor window. The constructor reads the settings file and copies
 * the factory presets once (only when the user's preset folder can exist), builds each widget in
 * stacking order with the overlays last, and attaches the knobs to their parameters through
 * EditGesture objects. It then flags every kind of processor change and starts a timer, so the
 * first tick refreshes the whole display. resized places each widget from EditorLayout. The
 * destructor frees the widgets in reverse order, writes the settings file and detaches the
 * look-and-feel before that member is destroyed.
 */
#include "editor/SolmiraHX2719AudioProcessorEditor.h"
#include "editor/EditorLayout.h"
#include "editor/EditorSettings.h"
#include "widgets/ZendraImages.h"

namespace
{
    // The timer started at the end of the constructor ticks every 50 ms, twenty times a second.
    constexpr int refreshPeriodMs = 50;
    constexpr int rotaryKnobFrames = 101;
    // The type selector's image strip has one frame per reverb type.
    constexpr int typeSelectorFrames = ParameterTable::numReverbTypes;
    // Double-clicking a rotary knob returns it to 0.5, the middle of its 0..1 range; because a
    // knob's value is its parameter's value, this is also the parameter's midpoint.
    constexpr double knobResetValue = 0.5;
} // namespace

// Uses default-built locations, so the roots of a ScopedRoots in force at this moment apply.
// Otherwise the machine's folders are used.
SolmiraHX2719AudioProcessorEditor::SolmiraHX2719AudioProcessorEditor (SolmiraHX2719AudioProcessor& p)
    : SolmiraHX2719AudioProcessorEditor (p, PresetLocations())
{
}

SolmiraHX2719AudioProcessorEditor::SolmiraHX2719AudioProcessorEditor (SolmiraHX2719AudioProcessor& p,
                                                                      const PresetLocations& l)
    : juce::AudioProcessorEditor (p),
      processor (p),
      locations (l)
{
    openExternally = [this] (const juce::String& target) { openWithDesktop (target); };

    // Without a home that can hold the user's folders nothing is read,
    // copied or written; the options menu's save items say why.
    v100Copied = false;
    // readSettingsFile leaves the flag unchanged when the file is missing or unreadable, so the
    // false set above makes a first opening copy the presets. Reading comes first so that a copy
    // already recorded is not repeated.
    if (locations.userPresetFolder() != juce::File())
    {
        EditorSettings::readSettingsFile (locations, v100Copied);
        EditorSettings::copyFactoryPresetsOnce (locations, v100Copied);
    }

    backgroundImage = ZendraImages::editorBackground();

    // Construction order is stacking order: the overlays come last and cover everything.
    fileButton_ = addKickButton (*this, "fileButton_", ZendraImages::optionsButton(), [this] { showOptionsMenu(); });
    presetDecButton_ = addKickButton (*this, "presetDecButton_", ZendraImages::presetPrevious(),
                                      [this] { loadPreviousPreset(); });
    presetIncButton_ = addKickButton (*this, "presetIncButton_", ZendraImages::presetNext(), [this] { loadNextPreset(); });

    presetMenu_ = std::make_unique<ZendraPresetMenu> ("presetMenu_");
    // Without a documents folder, userPresetFolder is juce::File(), so the menu's root path is
    // empty.
    presetMenu_->setRootFolder (locations.userPresetFolder().getFullPathName());
    presetMenu_->setWildcard (PresetLocations::presetWildcard);
    // The menu shows the processor's stored preset path as selected from the start.
    presetMenu_->setCurrentFile (processor.getCurrentPresetPath());
    presetMenu_->setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    presetMenu_->onTextChange = [this] { loadSelectedPreset(); };
    addAndMakeVisible (*presetMenu_);

    // A nonzero active channel of the current program means set B is active. It drives both the
    // A/B switch and the direction shown on the copy button.
    const bool setBActive = processor.getProgram (processor.getCurrentProgram()).getActiveChannel() != 0;
    abButton_ = std::make_unique<Zendra2StateButton> ("abButton_");
    abButton_->setImage (ZendraImages::abSwitch());
    // dontSendNotification keeps the initial state from running onClick, which would send the same
    // state back to the processor.
    abButton_->setToggleState (setBActive, juce::dontSendNotification);
    abButton_->onClick = [this] { toggleABChannel(); };
    addAndMakeVisible (*abButton_);

    // The copy button's image must match the active set. copyImageFor picks B-to-A when B is
    // active and A-to-B otherwise.
    abCopyButton_ = addKickButton (*this, "abCopyButton_", copyImageFor (setBActive), [this] { copyABChannel(); });

    bypassButton_ = std::make_unique<Zendra4StateButton3PDT> ("bypassButton_");
    bypassButton_->setImage (ZendraImages::footswitch());
    bypassButton_->setToggleState (processor.onBypassParameter->get(), juce::dontSendNotification);
    bypassButton_->onClick = [this] { bypassButtonChanged(); };
    addAndMakeVisible (*bypassButton_);

    stereoOnButton_ = std::make_unique<Zendra2StateButton> ("stereoOnButton_");
    stereoOnButton_->setImage (ZendraImages::stereoButton());
    stereoOnButton_->setToggleState (processor.stereoOnParameter->get(), juce::dontSendNotification);
    stereoOnButton_->onClick = [this] { stereoOnButtonChanged(); };
    addAndMakeVisible (*stereoOnButton_);

    buildRotaryKnob (reverbKnob_, "reverbKnob_", ZendraImages::reverbKnob(), processor.reverbParameter, reverbEdit);
    buildRotaryKnob (toneKnob_, "toneKnob_", ZendraImages::toneKnob(), processor.toneParameter, toneEdit);
    buildRotaryKnob (wetLevelKnob_, "wetLevelKnob_", ZendraImages::wetLevelKnob(), processor.wetLevelParameter,
                     wetLevelEdit);
    buildRotaryKnob (dryLevelKnob_, "dryLevelKnob_", ZendraImages::dryLevelKnob(), processor.dryLevelParameter,
                     dryLevelEdit);

    // Five positions; no double-click reset, a type has no middle.
    typeKnob_ = std::make_unique<ZendraKnob> ("typeKnob_");
    // Each type sits at its index times typeStep on the 0..1 range. attachTo divides the position
    // by typeStep and rounds, so a position between two stops reports the nearer type's index.
    typeKnob_->setRange (0.0, 1.0, typeStep);
    typeKnob_->setImage (ZendraImages::typeSelector(), typeSelectorFrames);
    typeKnob_->setValue (processor.reverbTypeParameter->getIndex() * typeStep, juce::dontSendNotification);
    typeEdit.attachTo (*typeKnob_, [] (double position) { return (float) juce::roundToInt (position / typeStep); });
    addAndMakeVisible (*typeKnob_);

    // The buttons are numbered from 1 in their names but set the type index from 0. They go
    // through typeEdit, the same route as turning the knob.
    for (int type = 0; type < ParameterTable::numReverbTypes; ++type)
        typeShortcutButtons_[(size_t) type] = addKickButton (*this, "type" + juce::String (type + 1) + "ShortcutButton_", {},
                                                             [this, type] { typeEdit.setValue ((float) type); });

    aboutShowButton_ = addKickButton (*this, "aboutShowButton_", {}, [this] { showAboutScreen(); });

    // The overlays are built after every other child so that they are stacked above all of it.
    buildOverlays();

    // The look-and-feel is this editor's, never the process's default, which
    // other editors of the plug-in share. Set once every child exists, so the
    // change reaches each one and the parts the framework builds from it (the
    // browser's go-up button, its boxes' colours) are rebuilt with ours.
    setLookAndFeel (&lookAndFeel);

    // The first tick refreshes every widget and starts the preset menu's resynchronisation.
    processor.parametersChanged = true;
    processor.channelChanged = true;
    processor.programChanged = true;
    resyncActive = true;
    resyncCount = 0;
    // setSize calls resized, which by now finds every widget built. The editor takes exactly the
    // background image's size.
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());
    // The timer starts last, so no tick can reach a widget that is not yet built.
    startTimer (refreshPeriodMs);
}

SolmiraHX2719AudioProcessorEditor::~SolmiraHX2719AudioProcessorEditor()
{
    // Widgets go first, in reverse construction order, while the look-and-feel still exists.
    aboutContainer_.reset();
    aboutShowButton_.reset();
    alert_.reset();
    overwritePresetComponent_.reset();
    savePresetBrowser_.reset();
    for (auto shortcut = typeShortcutButtons_.rbegin(); shortcut != typeShortcutButtons_.rend(); ++shortcut)
        shortcut->reset();
    dryLevelKnob_.reset();
    wetLevelKnob_.reset();
    toneKnob_.reset();
    reverbKnob_.reset();
    stereoOnButton_.reset();
    typeKnob_.reset();
    bypassButton_.reset();
    abCopyButton_.reset();
    abButton_.reset();
    presetMenu_.reset();
    presetIncButton_.reset();
    presetDecButton_.reset();
    fileButton_.reset();

    // The settings file is written only when a documents folder exists, never at the file system's
    // root. Its result is ignored, so a failed write costs only a repeated copy of missing files
    // at a later opening.
    if (locations.settingsFile() != juce::File())
        EditorSettings::writeSettingsFile (locations, v100Copied);
    stopTimer();
    // The look-and-feel is a member of the editor, so it must be detached before the members are
    // destroyed.
    setLookAndFeel (nullptr);
}

void SolmiraHX2719AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
}

void SolmiraHX2719AudioProcessorEditor::resized()
{
    // Before the constructor has built everything, setSize has nothing to place.
    if (aboutContainer_ == nullptr)
        return;

    namespace L = EditorLayout;
    fileButton_->setBounds (L::fileButton);
    presetDecButton_->setBounds (L::presetPrevious);
    presetIncButton_->setBounds (L::presetNext);
    presetMenu_->setBounds (L::presetMenu);
    abButton_->setBounds (L::abSwitch);
    abCopyButton_->setBounds (L::abCopy);
    bypassButton_->setBounds (L::footswitch);
    stereoOnButton_->setBounds (L::stereoButton);
    reverbKnob_->setBounds (L::knobs[0]);
    toneKnob_->setBounds (L::knobs[1]);
    wetLevelKnob_->setBounds (L::knobs[2]);
    dryLevelKnob_->setBounds (L::knobs[3]);
    typeKnob_->setBounds (L::typeSelector);

    for (int type = 0; type < ParameterTable::numReverbTypes; ++type)
        typeShortcutButtons_[(size_t) type]->setBounds (L::typeShortcut (type));

    aboutShowButton_->setBounds (L::aboutHotSpot);
    // Each overlay covers the whole editor, so when shown it hides every control beneath it.
    for (juce::Component* overlay : { (juce::Component*) aboutContainer_.get(), (juce::Component*) savePresetBrowser_.get(),
                                      (juce::Component*) overwritePresetComponent_.get(), (juce::Component*) alert_.get() })
        overlay->setBounds (getLocalBounds());
}

void SolmiraHX2719AudioProcessorEditor::buildRotaryKnob (std::unique_ptr<ZendraKnob>& knob, const juce::String& name,
                                                         const juce::Image& strip, juce::AudioParameterFloat* parameter,
                                                         EditGesture& edit)
{
    knob = std::make_unique<ZendraKnob> (name);
    knob->setImage (strip, rotaryKnobFrames);
    // The knob starts at the parameter's current value without notifying, so building the knob
    // sends nothing to the host.
    knob->setValue (parameter->get(), juce::dontSendNotification);
    knob->setDoubleClickReturnValue (true, knobResetValue);

    // The knob's 0..1 range is the parameter's, so its value is the parameter
    // value; the host is told only when the value differs.
    edit.attachTo (*knob, [] (double value) { return (float) value; });
    addAndMakeVisible (*knob);
}

void SolmiraHX2719AudioProcessorEditor::buildOverlays()
{
    // addChildComponent adds each overlay hidden; it stays invisible until something shows it.
    aboutContainer_ = std::make_unique<ZendraSplashScreen> ("aboutContainer_");
    addChildComponent (*aboutContainer_);

    // The editor itself is never modal, so the overlays have no modal parent to hand back to.
    savePresetBrowser_ = std::make_unique<ZendraPresetBrowser> ("savePresetBrowser_", "Save",
                                                                locations.userPresetFolder(), PresetLocations::presetWildcard,
                                                                &processor, presetMenu_.get());
    addChildComponent (*savePresetBrowser_);
    savePresetBrowser_->setParentIsModal (false);

    overwritePresetComponent_ = std::make_unique<ZendraOverwriteComponent> ("overwritePresetComponent_",
                                                                            &processor, presetMenu_.get());
    addChildComponent (*overwritePresetComponent_);
    overwritePresetComponent_->setParentIsModal (false);

    alert_ = std::make_unique<ZendraAlertComponent> ("alert_");
    addChildComponent (*alert_);
    alert_->setParentIsModal (false);
}

// The image reflects the direction the copy button will act in, chosen from which set is active.
juce::Image SolmiraHX2719AudioProcessorEditor::copyImageFor (bool setBActive) const
{
    return setBActive ? ZendraImages::copyBToA() : ZendraImages::copyAToB();
}
