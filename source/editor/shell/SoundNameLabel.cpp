/*
 * Draws the sound's name and turns a drag on it into a drag of a real file. mouseDrag gets the
 * bytes from getSoundToDrag, writes them to a temporary file and hands its path to the system. The
 * dragging flag keeps later drag events from starting a second one.
 */
#include "editor/shell/SoundNameLabel.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "sounds/SoundFile.h"

namespace orvane
{

SoundNameLabel::SoundNameLabel()
{
    setTooltip ("The current sound; * marks edits not yet saved. Drag the name out of the window to keep the sound as a .syx file");
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void SoundNameLabel::setText (const juce::String& newText)
{
    if (text != newText)
    {
        text = newText;
        repaint();
    }
}

void SoundNameLabel::paint (juce::Graphics& g)
{
    g.setColour (Palette::text);
    g.setFont (getCaptionFont());
    // One line, squeezed to no less than 70% of its width before it is cut short.
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1, 0.7f);
}

juce::File SoundNameLabel::getDragFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Orvane Control drag");
}

void SoundNameLabel::mouseDrag (const juce::MouseEvent& event)
{
    // Under 8 pixels the movement still counts as a click.
    if (dragging || event.getDistanceFromDragStart() < 8 || ! getSoundToDrag)
        return;

    const auto sound = getSoundToDrag();
    const auto file = getDragFolder().getChildFile (sound.fileName);

    if (SoundFile::write (file, sound.bytes).failed())
        return;

    // Set before the call, so that a completion callback that runs early is not overwritten. The
    // false below lets the target copy the file but not move it.
    dragging = true;
    juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this,
                                                                [safeThis = juce::Component::SafePointer<SoundNameLabel> (this)] {
                                                                    // The label may be deleted before the drag ends.
                                                                    if (safeThis != nullptr)
                                                                        safeThis->dragging = false;
                                                                });
}

void SoundNameLabel::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

} // namespace orvane
