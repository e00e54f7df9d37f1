/*
 * Builds the main window's Options menu and carries out what is chosen in it. A click on the
 * Options button makes the menu afresh from the current processor and editor, shows it without
 * blocking, and passes the chosen number to the handler, which starts the matching action. The
 * menu, the reset question and the unsaved sound question may be answered later, so their
 * callbacks hold a safe pointer to the window and do nothing once it is gone. Processor and editor
 * are looked up anew for each use, and either may be null.
 */
#include "standalone/StandaloneWindow.h"

#include "editor/shell/OrvaneControlAudioProcessorEditor.h"
#include "standalone/AboutBox.h"
#include "standalone/EditMenu.h"
#include "standalone/UnsavedSoundQuestion.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

namespace
{
    /** The audio device settings, without MIDI lists or test tone, and a Close button. */
    class AudioSettingsContent final : public juce::Component
    {
    public:
        // The selector offers no inputs, exactly two outputs shown as a stereo pair, and neither
        // MIDI list; the rate and block size stay in view.
        explicit AudioSettingsContent (juce::AudioDeviceManager& deviceManager)
            : selector (deviceManager, 0, 0, 2, 2, false, false, true, false)
        {
            addAndMakeVisible (selector);

            closeButton.setButtonText ("Close");
            // The dialog is looked up at the click, because this content has no parent window yet
            // while it is being constructed.
            closeButton.onClick = [this] {
                if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
                    window->exitModalState (0);
            };
            addAndMakeVisible (closeButton);

            // Setting the size calls resized(), so it comes after both children are set up.
            setSize (500, 300);
        }

        void resized() override
        {
            // At 500 by 300 the margin leaves 484 by 284; the button row takes 26 and the gap 8,
            // so the selector gets 484 by 250.
            auto area = getLocalBounds().reduced (8);
            closeButton.setBounds (area.removeFromBottom (26).removeFromRight (90));
            area.removeFromBottom (8);
            selector.setBounds (area);
            hideTestButtons (selector);
        }

        // The device panel rebuilds its controls when the device changes: its test button
        // comes back each time and is hidden again.
        void childBoundsChanged (juce::Component*) override { hideTestButtons (selector); }

    private:
        // Walks the whole tree, since the button is nested inside the selector's device panel, and
        // knows it by its translated caption, so the text compared here has to be the one JUCE
        // shows.
        static void hideTestButtons (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* button = dynamic_cast<juce::TextButton*> (child))
                    if (button->getButtonText() == TRANS ("Test"))
                        button->setVisible (false);

                hideTestButtons (*child);
            }
        }

        juce::AudioDeviceSelectorComponent selector;
        juce::TextButton closeButton;
    };
}

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::Colour backgroundColour,
                                    std::unique_ptr<juce::StandalonePluginHolder> holder)
    : StandaloneFilterWindow (title, backgroundColour, std::move (holder))
{
}

OrvaneControlAudioProcessor* StandaloneWindow::getOrvaneProcessor() const
{
    return dynamic_cast<OrvaneControlAudioProcessor*> (getAudioProcessor());
}

// Null when no editor is open or the open one is of another class.
OrvaneControlAudioProcessorEditor* StandaloneWindow::getOrvaneEditor() const
{
    auto* processor = getAudioProcessor();
    return processor != nullptr ? dynamic_cast<OrvaneControlAudioProcessorEditor*> (processor->getActiveEditor()) : nullptr;
}

juce::PopupMenu StandaloneWindow::createMenu() const
{
    juce::PopupMenu menu;

    if (auto* processor = getOrvaneProcessor())
    {
        menu.addSubMenu (TRANS ("Edit"), EditMenu::create (processor->getEditHistory(), undo, redo));
        menu.addSeparator();
    }

    menu.addItem (audioSettings, TRANS ("Audio Settings..."));

    if (auto* editor = getOrvaneEditor())
    {
        juce::PopupMenu zoomMenu;

        // An item's number is 1000 plus its percentage, so 125 % would be item 1125. The tick
        // compares rounded percentages, as the zoom is a float and its product need not be a whole
        // number.
        for (const auto percent : EditorSizeRules::zoomSteps)
            zoomMenu.addItem (zoomBase + percent, juce::String (percent) + " %", editor->isZoomOffered ((float) percent / 100.0f),
                              juce::roundToInt (editor->getZoom() * 100.0f) == percent);

        menu.addSubMenu (TRANS ("Zoom"), zoomMenu);
        menu.addItem (midiMonitor, TRANS ("MIDI monitor..."));
    }

    menu.addSeparator();
    menu.addItem (saveState, TRANS ("Save current state..."));
    menu.addItem (loadState, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (resetState, TRANS ("Reset to default state"));
    menu.addSeparator();
    menu.addItem (about, TRANS ("About") + " " + getName() + "...");
    return menu;
}

void StandaloneWindow::closeButtonPressed()
{
    auto* processor = getOrvaneProcessor();

    if (processor == nullptr)
        return StandaloneFilterWindow::closeButtonPressed();

    UnsavedSoundQuestion::askBeforeQuitting (*processor, this, [safeThis = juce::Component::SafePointer<StandaloneWindow> (this)] (bool mayQuit) {
        // The qualified call goes to the base class; the plain one would come back here and ask
        // again.
        if (safeThis != nullptr && mayQuit)
            safeThis->StandaloneFilterWindow::closeButtonPressed();
    });
}

void StandaloneWindow::buttonClicked (juce::Button*)
{
    // Dismissing the menu gives 0, which matches no item and is not above zoomBase, so nothing
    // happens.
    createMenu().showMenuAsync (juce::PopupMenu::Options(), [safeThis = juce::Component::SafePointer<StandaloneWindow> (this)] (int item) {
        if (safeThis != nullptr)
            safeThis->handleMenuItem (item);
    });
}

void StandaloneWindow::handleMenuItem (int item)
{
    switch (item)
    {
        case audioSettings: showAudioSettings(); break;
        case saveState: pluginHolder->askUserToSaveState(); break;
        case loadState: pluginHolder->askUserToLoadState(); break;
        case resetState: askToResetToDefaults(); break;
        case about: AboutBox::show (this); break;
        case midiMonitor:
            if (auto* editor = getOrvaneEditor())
                editor->showMidiMonitor();
            break;
        case undo:
        case redo:
            if (auto* processor = getOrvaneProcessor())
                item == undo ? processor->getEditHistory().undo() : processor->getEditHistory().redo();
            break;
        default:
            // Numbers above 1000 are zooms: 1150 gives 150 / 100 = 1.5. The editor may have gone
            // since the menu opened, so it is looked up again.
            if (item > zoomBase)
                if (auto* editor = getOrvaneEditor())
                    editor->setZoom ((float) (item - zoomBase) / 100.0f);

            break;
    }
}

void StandaloneWindow::showAudioSettings()
{
    juce::DialogWindow::LaunchOptions options;
    // The dialog owns the content, and the background colour below is read from it, so it has to
    // be set first.
    options.content.setOwned (new AudioSettingsContent (getDeviceManager()));
    options.dialogTitle = TRANS ("Audio Settings");
    options.dialogBackgroundColour = options.content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

void StandaloneWindow::askToResetToDefaults()
{
    auto* orvane = getOrvaneProcessor();
    const auto hasMap = orvane != nullptr && ! orvane->getControllerLearning().getMap().getMappings().empty();
    const auto question = TRANS ("Set the sound and the setup (channel, switches, ON CONNECT, pacing) to their defaults and send "
                                 "them to the instrument? The MIDI devices and the visible sections stay as they are.");

    // The MIDI learn map stays unless the user says otherwise.
    const auto options = hasMap ? juce::MessageBoxOptions::makeOptionsYesNoCancel (
                                      juce::MessageBoxIconType::QuestionIcon, TRANS ("Reset to default state"),
                                      question + "\n\n" + TRANS ("Your MIDI learn map stays, unless you also forget it."), TRANS ("Reset"),
                                      TRANS ("Reset and forget the MIDI map"), TRANS ("Cancel"), this)
                                : juce::MessageBoxOptions::makeOptionsOkCancel (juce::MessageBoxIconType::QuestionIcon,
                                                                                TRANS ("Reset to default state"), question, TRANS ("Reset"),
                                                                                TRANS ("Cancel"), this);

    // Reset answers 1, the button that also forgets the map 2, and Cancel 0. The two-button box
    // does not give 2, so without a map to forget the processor is told to keep it.
    juce::AlertWindow::showAsync (options, [safeThis = juce::Component::SafePointer<StandaloneWindow> (this)] (int result) {
        if (safeThis != nullptr && (result == 1 || result == 2))
            if (auto* processor = safeThis->getOrvaneProcessor())
                processor->resetToDefaults (result == 2);
    });
}

} // namespace orvane
