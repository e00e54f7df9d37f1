/*
 * Builds the editor's top bar, lays it out in one or two rows and keeps it in step with the
 * processor. Most buttons call the processor directly, while clicks on the tabs, KEYS, MIDI LEARN
 * and the status line go out through callbacks that the owner supplies. State comes back
 * separately: update() reads it from the processor, and showSections() and showKeyboard() set
 * toggles without notifying, so that showing a state does not count as a click.
 */
#include "editor/shell/EditorTopBar.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/shell/EditorLayout.h"
#include "editor/look/LogoImage.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

namespace
{
    const juce::String undoGlyph { juce::CharPointer_UTF8 ("\xe2\x86\xb6") };   // an arrow turning back
    const juce::String redoGlyph { juce::CharPointer_UTF8 ("\xe2\x86\xb7") };
}

EditorTopBar::EditorTopBar (OrvaneControlAudioProcessor& processorToShow, std::function<void (Section)> sectionClicked)
    : processor (processorToShow)
{
    // Clicks between the parts reach the editor behind (its context menu).
    setInterceptsMouseClicks (false, true);

    logo.setImage (LogoImage::createImage(), juce::RectanglePlacement (juce::RectanglePlacement::xLeft
                                                                       | juce::RectanglePlacement::yMid
                                                                       | juce::RectanglePlacement::onlyReduceInSize));
    addAndMakeVisible (logo);

    for (const auto& info : Sections::table())
    {
        auto& button = getSectionButton (info.section);
        button.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
        button.setButtonText (info.name);
        button.setTooltip (info.tooltip);
        // The click flips the tab's own toggle state as well as calling back; showSections() can
        // then set it to what is really visible.
        button.setClickingTogglesState (true);
        button.onClick = [sectionClicked, section = info.section] { sectionClicked (section); };
        addAndMakeVisible (button);
    }

    // Name and bytes are fetched when the label calls this, so a drag carries the sound as it is
    // then, not as it was when the bar was built.
    soundName.getSoundToDrag = [this] {
        return SoundNameLabel::Sound { SoundFile::fileNameFor (processor.getSoundKeeper().getName()), processor.getCurrentSoundBytes() };
    };
    addAndMakeVisible (soundName);

    statusLine.setJustificationType (juce::Justification::centred);
    statusLine.setColour (juce::Label::textColourId, Palette::textDim);
    statusLine.setFont (getStatusFont());
    statusLine.setMinimumHorizontalScale (0.7f);
    statusLine.setTooltip ("Click to open the MIDI monitor: what goes over the cable, in the instrument's words");
    // The label is a child, so its mouse events reach mouseUp() here only through this listener;
    // false leaves out events from the label's own children.
    statusLine.addMouseListener (this, false);
    addAndMakeVisible (statusLine);

    findOfferButton.setButtonText ("FIND");
    findOfferButton.setTooltip ("No answer came: FIND asks every MIDI output for the instrument's sound and chooses the "
                                "output and input on which it answers");
    findOfferButton.onClick = [this] { processor.startFinding(); };
    addChildComponent (findOfferButton);

    makeActionButton (undoButton, undoGlyph, "Undo");
    makeActionButton (redoButton, redoGlyph, "Redo");
    makeActionButton (compareButton, "A/B", "Switches between your edited sound and the one last received or loaded");
    makeActionButton (requestDumpButton, "REQUEST DUMP", "Asks the instrument for its whole sound, which then replaces the one on screen");
    makeActionButton (pushAllButton, "PUSH ALL", "Sends the whole sound on screen to the instrument");
    makeActionButton (playButton, "PLAY", "Plays the test note on the instrument while held; a click plays it for its length "
                                          "(the space bar does the same; note, velocity and length in the keyboard's menu)");
    makeActionButton (keyboardButton, "KEYS", "Shows or hides the keyboard under the sections");
    keyboardButton.setClickingTogglesState (true);
    keyboardButton.onClick = [this] { if (onKeyboardClicked) onKeyboardClicked (keyboardButton.getToggleState()); };
    makeActionButton (learnButton, "MIDI LEARN", "MIDI LEARN mode: shows which controller moves each control; click a control, then move "
                                                 "a knob on KEYBOARD IN's controller (or the host's MIDI input with HOST OUT) to map it");
    learnButton.setClickingTogglesState (true);
    learnButton.onClick = [this] { if (onLearnClicked) onLearnClicked (learnButton.getToggleState()); };
    // onStateChange also runs when the pointer enters or leaves the button, so followPlayButton()
    // has to pick out the real presses and releases.
    playButton.onStateChange = [this] { followPlayButton(); };
    undoButton.onClick = [this] { processor.getEditHistory().undo(); };
    redoButton.onClick = [this] { processor.getEditHistory().redo(); };
    compareButton.onClick = [this] { processor.swapCompareSound(); };
    requestDumpButton.onClick = [this] { processor.requestPatchDump(); };
    pushAllButton.onClick = [this] { processor.pushPatchDump(); };

    for (auto* button : { &playButton, &keyboardButton, &undoButton, &redoButton, &compareButton, &requestDumpButton, &pushAllButton, &learnButton })
        addAndMakeVisible (*button);

    // Sets the first enabled states and replaces the plain Undo and Redo tooltips given above,
    // without waiting for update().
    updateUndoButtons();
}

EditorTopBar::~EditorTopBar() = default;

void EditorTopBar::makeActionButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip)
{
    button.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    button.setButtonText (text);
    button.setTooltip (tooltip);
}

void EditorTopBar::followPlayButton()
{
    // Pressed sounds the note; let go ends it (or, after a click, lets it sound its length).
    const auto down = playButton.isDown();

    // Hover changes end here, so press() and release() strictly alternate, beginning with press().
    if (down == playButtonDown)
        return;

    playButtonDown = down;

    if (down)
        processor.getTestNote().press();
    else
        processor.getTestNote().release();
}

void EditorTopBar::showKeyboard (bool shown)
{
    keyboardButton.setToggleState (shown, juce::dontSendNotification);
}

void EditorTopBar::showSections (const Sections::Visible& visible)
{
    for (const auto& info : Sections::table())
        getSectionButton (info.section).setToggleState (visible[(size_t) Sections::indexOf (info.section)], juce::dontSendNotification);
}

juce::TextButton& EditorTopBar::buttonAt (TopBarGeometry::Button button) noexcept
{
    switch (button)
    {
        case TopBarGeometry::Button::pushAll: return pushAllButton;
        case TopBarGeometry::Button::requestDump: return requestDumpButton;
        case TopBarGeometry::Button::compare: return compareButton;
        case TopBarGeometry::Button::redo: return redoButton;
        case TopBarGeometry::Button::undo: return undoButton;
        case TopBarGeometry::Button::keyboard: return keyboardButton;
        case TopBarGeometry::Button::play: return playButton;
        case TopBarGeometry::Button::learn: return learnButton;
    }

    // Reached only by a value with no case above; it gives every path a valid reference to return.
    return pushAllButton;
}

void EditorTopBar::resized()
{
    // The bar lies within the editor's margins; the tabs' places never depend on the width.
    auto bar = getLocalBounds().reduced (EditorLayout::outerMargin, 0).withTrimmedTop (EditorLayout::outerMargin);
    auto firstRow = bar.removeFromTop (TopBarGeometry::rowHeight);
    logo.setBounds (firstRow.removeFromLeft (TopBarGeometry::logoWidth));

    for (const auto& info : Sections::table())
        getSectionButton (info.section).setBounds (firstRow.removeFromLeft (info.tabWidth).reduced (2));

    auto rest = firstRow;

    // The first row has been taken off the bar's height but not its width, so this compares the
    // whole inner width. Without enough room the name and buttons get a second row of their own,
    // below the logo and tabs.
    if (bar.getWidth() < TopBarGeometry::singleRowWidth())
    {
        bar.removeFromTop (TopBarGeometry::rowGap);
        rest = bar.removeFromTop (TopBarGeometry::rowHeight);
    }

    // Cutting from the right puts index 0 at the far right and each later one to its left. The
    // cast turns the index into the enumerator, so buttonWidths must keep the order of
    // TopBarGeometry::Button.
    for (size_t i = 0; i < TopBarGeometry::buttonWidths.size(); ++i)
        buttonAt ((TopBarGeometry::Button) i).setBounds (rest.removeFromRight (TopBarGeometry::buttonWidths[i]).reduced (2));

    auto nameAndStatus = rest.reduced (4, 0);
    soundName.setBounds (nameAndStatus.removeFromTop (nameAndStatus.getHeight() / 2));
    statusLine.setBounds (nameAndStatus);

    // The status line has just been given its full width, so a visible FIND needs its share cut
    // out again.
    if (findOfferButton.isVisible())
        layOutFindOffer();
}

void EditorTopBar::mouseUp (const juce::MouseEvent& event)
{
    // A drag, a context-menu click or an event from another component opens nothing.
    if (event.eventComponent == &statusLine && ! event.mods.isPopupMenu() && event.mouseWasClicked() && onStatusLineClicked)
        onStatusLineClicked();
}

// Starts from the name's bounds rather than the status line's own, which may already be cut short:
// repeated calls do not shrink the line further, and hiding FIND gives it back its full width.
void EditorTopBar::layOutFindOffer()
{
    // Under the name, as wide as it; FIND, while shown, takes the line's end.
    auto status = soundName.getBounds().withY (soundName.getBottom()).withHeight (statusLine.getHeight());

    // Of 200 pixels FIND takes the right 48 and leaves 152 for the text; a line narrower than 48
    // goes to FIND entirely.
    if (findOfferButton.isVisible())
        findOfferButton.setBounds (status.removeFromRight (juce::jmin (status.getWidth(), 48)).reduced (0, 1));

    statusLine.setBounds (status);
}

// Has to be called repeatedly for the pulse to move, since each call works out a single step of it
// from the clock.
void EditorTopBar::update()
{
    const auto status = processor.getLinkStatusText();
    statusLine.setText (status, juce::dontSendNotification);

    // FIND is offered after an unanswered request, but not while a search is already running. Its
    // visibility and the layout are touched only when the offer changes.
    if (const auto offer = status.startsWith (LinkStatus::noAnswerText) && ! processor.isFinding(); offer != findOfferButton.isVisible())
    {
        findOfferButton.setVisible (offer);
        layOutFindOffer();
    }

    soundName.setText (processor.getSoundKeeper().getDisplayName());
    compareButton.setEnabled (processor.canCompareSounds());
    compareButton.setToggleState (! processor.isShowingEditedSound(), juce::dontSendNotification);
    updateUndoButtons();

    const auto needsAttention = ! processor.isDirectMidiInputOpen() || ! processor.isDirectMidiOutputOpen();
    auto& tab = getSectionButton (Section::config);
    // Falls to 0 once both devices are open, so the comparison below differs one last time,
    // repaints the tab at rest and then stays quiet.
    const auto amount = needsAttention ? pulseAmountAt (juce::Time::getMillisecondCounter()) : 0.0;

    // Repainted only when its look changes: an idle editor with both devices open draws nothing.
    if ((bool) tab.getProperties()[ControlLookAndFeel::pulseButtonProperty] != needsAttention
        || ! juce::approximatelyEqual ((double) tab.getProperties()[ControlLookAndFeel::pulseAmountProperty], amount))
    {
        // The properties double as the record of the last look, which the next update compares
        // with. Before they are first set they read as false and 0.
        tab.getProperties().set (ControlLookAndFeel::pulseButtonProperty, needsAttention);
        tab.getProperties().set (ControlLookAndFeel::pulseAmountProperty, amount);
        tab.repaint();
    }
}

void EditorTopBar::updateUndoButtons()
{
    const auto& history = processor.getEditHistory();
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
    undoButton.setTooltip (history.canUndo() ? "Undo \"" + history.getUndoDescription() + "\" (Ctrl+Z)" : "Nothing to undo");
    redoButton.setTooltip (history.canRedo() ? "Redo \"" + history.getRedoDescription() + "\" (Ctrl+Shift+Z)" : "Nothing to redo");
}

// The phase repeats every 1100 ms: 275 gives 0.5, 550 gives 1.0 and 825 gives (1100 - 825) / 550 =
// 0.5. The remainder is at most 1099, so the unsigned subtraction cannot wrap.
double EditorTopBar::pulseAmountAt (juce::uint32 milliseconds) noexcept
{
    const auto t = milliseconds % 1100;
    return (t < 550 ? t : 1100 - t) / 550.0;
}

} // namespace orvane
