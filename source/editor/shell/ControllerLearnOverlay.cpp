/*
 * Rings and tags the controls found in content according to the state that ControllerLearning
 * holds, and turns clicks on the overlay into calls on that object. Nothing about the mappings is
 * copied: paint() asks for them afresh each time. follow() decides whether the overlay is visible
 * and whether a 10 Hz timer repaints it; it runs from the constructor, on a mode change, on a
 * change message and on each timer tick. The overlay itself keeps little more than the mode flag,
 * the bar along its top and the file chooser that is open.
 */
#include "editor/shell/ControllerLearnOverlay.h"

#include "editor/controls/ControlEntry.h"
#include "editor/controls/PointerMenu.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "editor/panels/ControllerMenu.h"

namespace orvane
{

namespace
{
    constexpr int barHeight = 30;
    constexpr int tagHeight = 14;
}

ControllerLearnOverlay::ControllerLearnOverlay (ControllerLearning& learningToShow, juce::Component& contentToWatch)
    : learning (learningToShow),
      content (contentToWatch)
{
    // The buttons below look up chooseFile when they are clicked, so a function put in its place
    // after construction is the one they use.
    showMenu = PointerMenu::showAsync();
    chooseFile = [this] (bool forExport, std::function<void (const juce::File&)> use) { chooseFileAsync (forExport, std::move (use)); };

    hint.setText ("MIDI LEARN: click a control, then move a knob on your controller. Shift+click adds the control to a "
                  "controller's macro; right-click sets its range and how it counts. Escape or DONE ends.",
                  juce::dontSendNotification);
    hint.setColour (juce::Label::textColourId, Palette::text);
    hint.setFont (getSmallCaptionFont());
    hint.setMinimumHorizontalScale (0.7f);
    // Added hidden, as the buttons are below: setLearnMode shows the whole bar when the mode
    // starts.
    addChildComponent (hint);

    importButton.setTooltip ("Reads a MIDI map file (" + juce::String (ControllerLearning::fileSuffix) + ") in place of this map");
    exportButton.setTooltip ("Saves this map as a file, to share your controller's map");
    forgetAllButton.setTooltip ("Every control follows no controller any more");
    doneButton.setTooltip ("Ends MIDI LEARN mode (Escape)");

    importButton.onClick = [this] { chooseFile (false, [this] (const juce::File& file) { learning.importFrom (file); }); };
    exportButton.onClick = [this] { chooseFile (true, [this] (const juce::File& file) { learning.exportTo (file); }); };
    forgetAllButton.onClick = [this] { learning.forgetAll(); };
    doneButton.onClick = [this] { setLearnMode (false); };

    for (auto* button : { &importButton, &exportButton, &forgetAllButton, &doneButton })
        addChildComponent (button);

    // The first state is taken at once, as learning may already be waiting for something when the
    // overlay is built, with no change message to come.
    learning.addChangeListener (this);
    follow();
}

ControllerLearnOverlay::~ControllerLearnOverlay()
{
    // learning is held by reference, so it must still be alive here: it has to outlive the
    // overlay.
    learning.removeChangeListener (this);
}

void ControllerLearnOverlay::setLearnMode (bool shouldBeOn)
{
    // A callback that sets the mode it has just been told of ends here, so a button that follows
    // the mode cannot start a loop.
    if (learnMode == shouldBeOn)
        return;

    learnMode = shouldBeOn;

    if (! learnMode)
        learning.cancelLearning();

    // The children are the hint and the four buttons, all parts of the bar, so they are switched
    // as one. A child meant to show outside the mode would need an exception here.
    for (auto* child : getChildren())
        child->setVisible (learnMode);

    setWantsKeyboardFocus (learnMode);

    // Called once the flag and the bar are in their new state, so the callback may read
    // isLearnMode().
    if (onLearnModeChanged)
        onLearnModeChanged (learnMode);

    follow();
}

// A range that runs downwards counts as inverted: low 0.8 and high 0.2 adds " inv", and a mode
// other than absolute adds " rel" after it.
juce::String ControllerLearnOverlay::tagFor (const ControllerMap::Mapping& mapping)
{
    auto tag = mapping.source.describe();

    if (mapping.high < mapping.low)
        tag << " inv";

    if (mapping.mode != ControllerMap::Mode::absolute)
        tag << " rel";

    return tag;
}

// Clips the control twice: to what content's parent shows of it, so that a control scrolled away
// gives an empty area, and then to the overlay, without the bar's strip in learn mode, so that no
// ring or click area lies under the buttons. An empty result means nothing to draw and nothing to
// hit.
juce::Rectangle<int> ControllerLearnOverlay::boundsOf (juce::Component& control) const
{
    if (getParentComponent() == nullptr || ! ControlEntry::isShownWithin (control, *getParentComponent()))
        return {};

    auto area = getLocalArea (&control, control.getLocalBounds());

    if (auto* shown = content.getParentComponent())
        area = area.getIntersection (getLocalArea (shown, shown->getLocalBounds()));

    return area.getIntersection (getLocalBounds().withTrimmedTop (learnMode ? barHeight : 0));
}

// Where areas overlap, the smallest one under the point wins, so a control lying on a larger one
// can still be picked: 40 by 40 (1600) beats 200 by 100 (20000). Between equal areas the first one
// found stays. The areas compared are the clipped ones from boundsOf.
juce::Component* ControllerLearnOverlay::controlAt (juce::Point<int> position) const
{
    juce::Component* found = nullptr;

    for (auto* control : ControlEntry::findAll (content))
    {
        const auto area = boundsOf (*control);

        if (area.contains (position) && (found == nullptr || area.getWidth() * area.getHeight() < boundsOf (*found).getWidth() * boundsOf (*found).getHeight()))
            found = control;
    }

    return found;
}

bool ControllerLearnOverlay::hitTest (int, int)
{
    return learnMode;
}

void ControllerLearnOverlay::resized()
{
    auto bar = getLocalBounds().removeFromTop (barHeight).reduced (4, 3);

    // The bar is cut from its right end, so this order runs from right to left with DONE
    // outermost. The buttons take 92 + 3 * 76 = 320 pixels and the hint gets what is left.
    for (auto* button : { &doneButton, &forgetAllButton, &exportButton, &importButton })
        button->setBounds (bar.removeFromRight (button == &forgetAllButton ? 92 : 76).reduced (2, 0));

    hint.setBounds (bar);
}

void ControllerLearnOverlay::paint (juce::Graphics& g)
{
    if (learnMode)
    {
        g.setColour (Palette::learnVeil);
        g.fillRect (getLocalBounds().withTrimmedTop (barHeight));
        g.setColour (Palette::background);
        g.fillRect (getLocalBounds().removeFromTop (barHeight));
    }

    g.setFont (getSmallCaptionFont());
    const auto& waitingFor = learning.getLearningEntry();

    const auto drawTag = [&g] (juce::Rectangle<int> area, const juce::String& text, juce::Colour colour) {
        // The text's width plus 8, but no wider than the control, or than 40 on a narrower one: a
        // text of 90 gets 98 on a control 120 wide, and 40 on one 24 wide, where drawFittedText
        // squeezes it.
        const auto width = juce::jmin (juce::jmax (area.getWidth(), 40), juce::GlyphArrangement::getStringWidthInt (g.getCurrentFont(), text) + 8);
        auto tag = area.withHeight (tagHeight).withWidth (width);
        g.setColour (colour);
        g.fillRoundedRectangle (tag.toFloat(), 3.0f);
        g.setColour (Palette::learnTagText);
        g.drawFittedText (text, tag.reduced (3, 0), juce::Justification::centred, 1, 0.6f);
    };

    for (auto* control : ControlEntry::findAll (content))
    {
        const auto area = boundsOf (*control);

        if (area.isEmpty())
            continue;

        const auto entryId = ControlEntry::of (*control);

        // The states are tried in order of urgency: waiting for a controller, waiting for the
        // pickup, mapped. The first two end the control's turn, so it gets one tag at most.
        if (entryId == waitingFor)
        {
            g.setColour (Palette::learnWaiting);
            g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 3.0f, 2.0f);
            drawTag (area, "move a controller...", Palette::learnWaiting);
            continue;
        }

        if (const auto pickup = learning.getPickupWaiting (entryId))
        {
            // A pickup value of 0.2 against a control at 0.7 asks to turn up. A control without a
            // known position is taken to be in the middle.
            const auto entryAt = learning.getEntryPosition (entryId).value_or (0.5f);
            g.setColour (Palette::learnWaiting);
            g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 3.0f, 1.5f);
            drawTag (area, *pickup < entryAt ? "turn up to take over" : "turn down to take over", Palette::learnWaiting);
            continue;
        }

        if (const auto* mapping = learning.getMapping (entryId); learnMode && mapping != nullptr)
        {
            g.setColour (Palette::learnMapped);
            g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 3.0f, 1.5f);
            drawTag (area, tagFor (*mapping), Palette::learnMapped);
        }
    }
}

void ControllerLearnOverlay::mouseDown (const juce::MouseEvent& event)
{
    // The position is read in the overlay's own coordinates, so an event that belongs to another
    // component is dropped.
    if (! learnMode || event.eventComponent != this)
        return;

    auto* control = controlAt (event.getPosition());

    if (control == nullptr)
        return;

    const auto entryId = ControlEntry::of (*control);

    // Tested before Shift is looked at: a right-click with Shift opens the menu and does not start
    // learning.
    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        ControllerMenu::addItems (menu, learning, entryId);
        showMenu (menu, PointerMenu::optionsAt (event, *this));
        return;
    }

    learning.learn (entryId, event.mods.isShiftDown());
}

void ControllerLearnOverlay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    follow();
}

void ControllerLearnOverlay::timerCallback()
{
    // Catches a pickup that ends without a change message; the timer then stops itself through the
    // same decision.
    follow();
}

// Sets visibility, timer and repainting from one decision. While the overlay is hidden the timer
// is stopped, so only a change message or setLearnMode brings it back: a new reason to show it
// must reach follow() by one of these.
void ControllerLearnOverlay::follow()
{
    // Controls scroll and the controller moves: while anything is shown, it is looked at often.
    auto anyPickupWaiting = false;

    for (const auto& mapping : learning.getMap().getMappings())
        anyPickupWaiting |= learning.getPickupWaiting (mapping.entryId).has_value();

    // Hidden while it has nothing to show: it costs the panels' painting nothing then.
    const auto anythingShown = learnMode || learning.isLearning() || anyPickupWaiting;
    setVisible (anythingShown);

    if (anythingShown)
    {
        startTimerHz (10);
        repaint();
    }
    else
    {
        stopTimer();
    }
}

void ControllerLearnOverlay::chooseFileAsync (bool forExport, std::function<void (const juce::File&)> use)
{
    const auto pattern = "*" + juce::String (ControllerLearning::fileSuffix);
    // Kept in a member because launchAsync returns while the dialog is still open, and destroying
    // the chooser would close it. A second call replaces the chooser before it.
    fileChooser = std::make_unique<juce::FileChooser> (forExport ? "Save the MIDI map" : "Read a MIDI map",
                                                       juce::File::getSpecialLocation (juce::File::userHomeDirectory), pattern);
    const auto chooserFlags = juce::FileBrowserComponent::canSelectFiles
                              | (forExport ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                           : juce::FileBrowserComponent::openMode);

    fileChooser->launchAsync (chooserFlags, [use = std::move (use), forExport] (const juce::FileChooser& chooser) {
        auto file = chooser.getResult();

        // A cancelled dialog gives an empty File, and use is then not called.
        if (file == juce::File())
            return;

        // withFileExtension replaces an extension typed by the user, so "map.txt" becomes "map"
        // with the suffix. A file to import is taken as chosen.
        if (forExport && ! file.hasFileExtension (ControllerLearning::fileSuffix))
            file = file.withFileExtension (ControllerLearning::fileSuffix);

        use (file);
    });
}

} // namespace orvane
