/*
 * Fills the bar at the top of the editor: logo, section tabs, sound name, status line and action
 * buttons. The constructor adds them to the parent component and wires the clicks, with tabs
 * reporting to the callback and action buttons calling the processor. After that the owner drives
 * it: layOut places the parts, showSections sets the tabs, and update copies the processor's state
 * to the screen. The CONFIG tab's pulse moves on only when update is called.
 */
#include "editor/EditorTopBar.h"

#include "editor/ControlLookAndFeel.h"
#include "editor/LogoImage.h"
#include "editor/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

EditorTopBar::EditorTopBar (OrvaneControlAudioProcessor& processorToShow, juce::Component& parent,
                            std::function<void (int)> sectionClicked)
    : processor (processorToShow)
{
    // The logo is shrunk to fit its slot but never enlarged.
    logo.setImage (LogoImage::createImage(), juce::RectanglePlacement (juce::RectanglePlacement::xLeft
                                                                       | juce::RectanglePlacement::yMid
                                                                       | juce::RectanglePlacement::onlyReduceInSize));
    parent.addAndMakeVisible (logo);

    for (int i = 0; i < numSections; ++i)
    {
        auto& button = sectionButtons[(size_t) i];
        button.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
        button.setButtonText (EditorSections::names[(size_t) i]);
        button.setTooltip (EditorSections::descriptions[(size_t) i]);
        // A click flips the tab by itself before the callback runs; showSections can then set it
        // to match the real set.
        button.setClickingTogglesState (true);
        // The callback and the index are copied, since both are gone from scope by the time of a
        // click.
        button.onClick = [sectionClicked, i] { sectionClicked (i); };
        parent.addAndMakeVisible (button);
    }

    // The file name and bytes are fetched when the function is called, so a drag carries the sound
    // as it is then. The capture of this means the bar must stay in place while its controls can
    // still call back.
    soundName.getSoundToDrag = [this] {
        return SoundNameLabel::Sound { SoundFile::fileNameFor (processor.getSoundKeeper().getName()), processor.getCurrentSoundBytes() };
    };
    parent.addAndMakeVisible (soundName);

    statusLine.setJustificationType (juce::Justification::centred);
    statusLine.setColour (juce::Label::textColourId, Palette::textDim);
    statusLine.setFont (getStatusFont());
    // Long text is squeezed to 70% of its width before it is cut short.
    statusLine.setMinimumHorizontalScale (0.7f);
    statusLine.setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (statusLine);

    makeActionButton (compareButton, "A/B", "Switches between your edited sound and the one last received or loaded");
    makeActionButton (requestDumpButton, "REQUEST DUMP", "Asks the instrument for its whole sound, which then replaces the one on screen");
    makeActionButton (pushAllButton, "PUSH ALL", "Sends the whole sound on screen to the instrument");
    compareButton.onClick = [this] { processor.swapCompareSound(); };
    requestDumpButton.onClick = [this] { processor.requestPatchDump(); };
    pushAllButton.onClick = [this] { processor.pushPatchDump(); };

    for (auto* button : { &compareButton, &requestDumpButton, &pushAllButton })
        parent.addAndMakeVisible (*button);
}

void EditorTopBar::makeActionButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip)
{
    button.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    button.setButtonText (text);
    button.setTooltip (tooltip);
}

void EditorTopBar::showSections (const EditorSections::Visible& visible)
{
    // Without dontSendNotification, setting a tab would run its click handler and report a click
    // nobody made.
    for (size_t i = 0; i < sectionButtons.size(); ++i)
        sectionButtons[i].setToggleState (visible[i], juce::dontSendNotification);
}

void EditorTopBar::layOut (juce::Rectangle<int> bar)
{
    // The logo gives way first where the bar is narrow, so that the name keeps some room.
    auto fixedWidth = pushAllSlotWidth + requestDumpSlotWidth + compareSlotWidth + minimumNameSlotWidth;

    for (const auto slot : tabSlotWidths)
        fixedWidth += slot;

    // The logo gets what the other slots leave over, from nothing up to its full slot. With 30
    // pixels left it is hidden, being under 40, though those 30 are still cut from the bar.
    const auto logoWidth = juce::jlimit (0, logoSlotWidth, bar.getWidth() - fixedWidth);
    logo.setVisible (logoWidth >= 40);
    logo.setBounds (bar.removeFromLeft (logoWidth));

    // Each slot is cut from what remains of the bar, so the order of the cuts is the order on
    // screen. Trimming 2 pixels per side leaves 4 between neighbours.
    for (size_t i = 0; i < sectionButtons.size(); ++i)
        sectionButtons[i].setBounds (bar.removeFromLeft (tabSlotWidths[i]).reduced (2));

    // Cutting from the right puts the first button outermost: from left to right they read A/B,
    // REQUEST DUMP, PUSH ALL.
    pushAllButton.setBounds (bar.removeFromRight (pushAllSlotWidth).reduced (2));
    requestDumpButton.setBounds (bar.removeFromRight (requestDumpSlotWidth).reduced (2));
    compareButton.setBounds (bar.removeFromRight (compareSlotWidth).reduced (2));

    auto nameAndStatus = bar.reduced (4, 0);
    // The name takes the upper half and the status line the rest, including the spare pixel of an
    // odd height.
    soundName.setBounds (nameAndStatus.removeFromTop (nameAndStatus.getHeight() / 2));
    statusLine.setBounds (nameAndStatus);
}

void EditorTopBar::update()
{
    statusLine.setText (processor.getLinkStatusText(), juce::dontSendNotification);
    soundName.setText (processor.getSoundKeeper().getDisplayName());
    compareButton.setEnabled (processor.canCompareSounds());
    // Lit while the sound last received or loaded is showing, not the edited one. The button does
    // not toggle itself, so its state comes from here.
    compareButton.setToggleState (! processor.isShowingEditedSound(), juce::dontSendNotification);

    // The CONFIG tab pulses until both a MIDI input and an output are chosen, as that is where
    // they are set.
    const auto needsAttention = processor.getDirectMidiInputId().isEmpty() || processor.getDirectMidiOutputId().isEmpty();
    auto& tab = sectionButtons[(size_t) configSection];
    tab.getProperties().set (ControlLookAndFeel::pulseButtonProperty, needsAttention);
    tab.getProperties().set (ControlLookAndFeel::pulseAmountProperty, needsAttention ? pulseAmountAt (juce::Time::getMillisecondCounter()) : 0.0);
    // Changing a component's properties does not redraw it, so the new pulse needs an explicit
    // repaint.
    tab.repaint();
}

// Rises in a straight line from 0 to 1 over 550 ms and falls back over the next 550: 275 and 825
// both give 0.5. The remainder is at most 1099, so the unsigned subtraction cannot wrap.
double EditorTopBar::pulseAmountAt (juce::uint32 milliseconds) noexcept
{
    const auto t = milliseconds % 1100;
    return (t < 550 ? t : 1100 - t) / 550.0;
}
