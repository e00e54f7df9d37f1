/*
 * Combines the tools that change a sound with a list of the entries in which its two sides differ.
 * The tools, the locks and the list work on one shared SoundShaper, and refresh() copies its state
 * to the screen without changing it. The tools' callbacks, a click on a row and a choice from the
 * nearest menu all end in refresh(). Rows are not stored: the panel keeps just their count and
 * works the differences out again for painting and clicks, so a row number is checked before use.
 */
#include "editor/panels/ExplorePanelComponent.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/ParameterDescriptions.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

namespace
{
    constexpr int exploreRefreshIntervalMs = 200;
    constexpr int exploreRowHeight = 16;
    // Shared by the headings in resized() and the rows in paintListBoxItem(), as is listInset;
    // changing just one of the two places would put the headings out of line with their values.
    constexpr int valueColumnWidth = 62;
    constexpr int listInset = 4;

    void styleCaption (juce::Label& label, const juce::String& text, juce::Justification justification = juce::Justification::centredLeft)
    {
        setUpCaption (label, text, justification, Palette::textDim, getSmallCaptionFont());
    }
}

ExplorePanelComponent::ExplorePanelComponent (OrvaneControlAudioProcessor& processorToUse)
    : processor (processorToUse),
      shaper (processorToUse.getSoundShaper()),
      mutateTool (shaper),
      morphTool (shaper),
      breedTool (processorToUse)
{
    // These callbacks refresh the whole panel, as a change made in one tool also affects the
    // differences and the other tools.
    mutateTool.onSoundChanged = [this] { refresh(); };
    morphTool.onDragEnded = [this] { refresh(); };
    breedTool.onSoundChanged = [this] { refresh(); };

    styleCaption (differencesLabel, "WHAT DIFFERS");
    differencesLabel.setTooltip ("Every entry in which A and B differ; a click on a row takes the other side's value");

    for (auto& label : columnLabels)
    {
        styleCaption (label, {}, juce::Justification::centredRight);
        // Without its border the right-aligned heading ends at the same edge as the values beneath
        // it.
        label.setBorderSize ({});
        addAndMakeVisible (label);
    }

    styleCaption (locksLabel, "LOCK");

    differenceList.setRowHeight (exploreRowHeight);
    differenceList.setColour (juce::ListBox::backgroundColourId, Palette::trackFill);
    differenceList.setColour (juce::ListBox::outlineColourId, Palette::outline);
    differenceList.setOutlineThickness (1);

    for (int s = 0; s < (int) locks.size(); ++s)
    {
        const auto section = SoundSections::fromIndex (s);
        auto& lock = locks[(size_t) s];
        styleButton (lock, SoundSections::getName (section), "Locks " + SoundSections::getName (section) + ": MUTATE and BREED leave it as it is");
        lock.setClickingTogglesState (true);
        // The button has flipped its state before this runs. The lambda keeps a reference to it,
        // so the elements of locks must not move in memory.
        lock.onClick = [this, section, &lock] { shaper.setLocked (section, lock.getToggleState()); };
        addAndMakeVisible (lock);
    }

    styleButton (nearestButton, "NEAREST IN LIBRARY", "Lists the library's sounds nearest the current one; choosing one plays it (A/B goes back)");
    nearestButton.onClick = [this] {
        // The menu is built anew for each click, so it fits the sound and the library of that
        // moment.
        makeNearestMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nearestButton));
    };

    for (auto* c : std::initializer_list<juce::Component*> { &mutateTool, &morphTool, &breedTool, &differencesLabel, &differenceList, &locksLabel,
                                                             &nearestButton })
        addAndMakeVisible (*c);

    // Fills the panel straight away rather than leaving it blank until the timer, started next,
    // first fires.
    refresh();
    startTimer (exploreRefreshIntervalMs);
}

ExplorePanelComponent::~ExplorePanelComponent()
{
    stopTimer();
}

void ExplorePanelComponent::paint (juce::Graphics& g)
{
    paintPanelBackground (g, *this);
}

void ExplorePanelComponent::resized()
{
    auto area = getLocalBounds().reduced (7, 6);

    // left: INIT and MUTATE, what MUTATE changes, AMOUNT, MORPH and the locks
    auto left = area.removeFromLeft (juce::jmin (area.getWidth(), 190));
    area.removeFromLeft (juce::jmin (area.getWidth(), 8));
    mutateTool.setBounds (left.removeFromTop (MutateTool::preferredHeight));
    left.removeFromTop (3);
    morphTool.setBounds (left.removeFromTop (MorphTool::preferredHeight));
    left.removeFromTop (4);
    locksLabel.setBounds (left.removeFromTop (12));

    // the locks: four to a row under LOCK
    const auto lockWidth = left.getWidth() / 4;

    for (size_t s = 0; s < locks.size(); ++s)
    {
        // The remainder gives the column and the quotient the row: lock 6 sits in the third column
        // of the second row, 19 pixels down.
        const auto x = left.getX() + (int) (s % 4) * lockWidth;
        const auto y = left.getY() + (int) (s / 4) * 19;
        locks[s].setBounds (juce::Rectangle<int> (x, y, lockWidth, 18).reduced (1, 0));
    }

    // Rounds up so that a partly filled row counts in full: 8 locks make 2 rows and 9 make 3,
    // which takes 3 * 19 + 3 = 60 pixels.
    const auto lockRows = ((int) locks.size() + 3) / 4;
    left.removeFromTop (lockRows * 19 + 3);
    nearestButton.setBounds (left.removeFromTop (20).reduced (1, 0));

    // right: the candidates, BREED and BACK
    breedTool.setBounds (area.removeFromRight (juce::jmin (area.getWidth(), 176)));
    area.removeFromRight (juce::jmin (area.getWidth(), 8));

    // middle: what differs, the value columns named over the list's own columns
    auto header = area.removeFromTop (14);
    // The list's rows get narrower while its scroll bar shows, so the headings have to move in by
    // the same width.
    const auto scrollbar = differenceList.getVerticalScrollBar().isVisible() ? differenceList.getVerticalScrollBar().getWidth() : 0;
    auto columns = header.withTrimmedRight (listInset + scrollbar);
    // Columns are cut from the right, so B's heading is placed first and A's to its left, the
    // order in which the rows are painted.
    columnLabels[1].setBounds (columns.removeFromRight (valueColumnWidth));
    columnLabels[0].setBounds (columns.removeFromRight (valueColumnWidth));
    // The caption gets the width that the two headings leave over.
    differencesLabel.setBounds (header.withRight (columns.getRight()));
    area.removeFromTop (2);
    differenceList.setBounds (area);
}

juce::PopupMenu ExplorePanelComponent::makeNearestMenu()
{
    constexpr size_t shown = 12;
    juce::PopupMenu menu;
    auto& library = processor.getSoundKeeper().getLibrary();
    // Comes before the search and the reads below, so that they all work on the same, refreshed
    // list of entries.
    library.refreshIfFolderChanged();
    const auto bytes = processor.getCurrentSoundBytes();
    const auto dump = InstrumentDump::parse (bytes.data(), (int) bytes.size());
    // A sound that does not parse gives an empty result. The call inside decltype is not run; it
    // just names the type of that result.
    const auto nearest = dump.has_value() ? library.findSimilar (SoundContent::get().featuresOf (*dump), shown) : decltype (library.findSimilar ({}, 0)) {};

    if (nearest.empty())
    {
        // A disabled line tells the user why there is nothing to choose, where an empty menu would
        // show nothing.
        menu.addItem ("The library has no sounds yet", false, false, [] {});
        return menu;
    }

    menu.addSectionHeader ("Nearest the current sound (a choice plays it)");

    for (const auto& [index, distance] : nearest)
    {
        // The index is used just while the menu is being built. The action keeps the entry's id
        // instead, since positions in the library may have changed by the time of the choice.
        const auto& entry = library.getEntries()[index];
        // The distance is shown as a rounded percentage, so 0.07 reads "7 %" and a smaller number
        // means a closer sound.
        menu.addItem (entry.name + "  (" + juce::String (juce::roundToInt (distance * 100.0f)) + " %)",
                      [safeThis = juce::Component::SafePointer<ExplorePanelComponent> (this), id = entry.id] {
                          // The menu is shown asynchronously, so the panel may have been deleted
                          // before a choice is made; the SafePointer is then null.
                          if (safeThis == nullptr)
                              return;

                          // The entry may have left the library in the meantime, in which case
                          // nothing is played. The call is given a copy, so it does not depend on
                          // a pointer into the library's own list.
                          if (const auto* chosen = safeThis->processor.getSoundKeeper().getLibrary().findById (id))
                              safeThis->processor.auditionLibrarySound (SoundLibrary::Entry (*chosen));

                          safeThis->refresh();
                      });
    }

    return menu;
}

//==============================================================================
void ExplorePanelComponent::refresh()
{
    const auto rows = (int) shaper.findDifferences().size();

    if (rows != shownRows)
    {
        // Must be set before updateContent(), which asks getNumRows() for the new count. The
        // layout follows last, once the list has settled whether it needs its scroll bar.
        shownRows = rows;
        differenceList.updateContent();
        resized();   // the headers move aside for the list's scroll bar
    }

    // Needed even when the count is the same, because the values in the rows may have changed.
    differenceList.repaint();

    const auto names = getColumnNames();

    for (size_t i = 0; i < columnLabels.size(); ++i)
        columnLabels[i].setText (names[(int) i], juce::dontSendNotification);

    morphTool.refresh();
    refreshLocks();
    breedTool.refresh();
}

void ExplorePanelComponent::refreshLocks()
{
    // Sends no notification, so showing a lock does not run its onClick and set the lock again.
    for (int s = 0; s < (int) locks.size(); ++s)
        locks[(size_t) s].setToggleState (shaper.isLocked (SoundSections::fromIndex (s)), juce::dontSendNotification);
}

//==============================================================================
int ExplorePanelComponent::getNumRows()
{
    // Returns the count from the last refresh() rather than a new one, so the list does not change
    // its length between refreshes.
    return shownRows;
}

juce::StringArray ExplorePanelComponent::getDifferenceRow (int row) const
{
    const auto differences = shaper.findDifferences();

    // The differences may have become fewer since the rows were counted; such a row gives an empty
    // array, and the painting skips it.
    if (! juce::isPositiveAndBelow (row, (int) differences.size()))
        return {};

    const auto& d = differences[(size_t) row];
    // The difference holds the entry's index in the parameter catalogue, whose spec supplies the
    // name and the way both values are written.
    const auto& spec = getParameterCatalogue()[d.entry];
    return { spec.name, ParameterDescriptions::formatValue (spec, d.a), ParameterDescriptions::formatValue (spec, d.b) };
}

juce::StringArray ExplorePanelComponent::getColumnNames() const
{
    // The text holds bytes outside ASCII, which a juce::String must be told to read as UTF-8.
    const juce::String playing (juce::CharPointer_UTF8 (" \xe2\x80\x94 playing"));
    // A is the edited sound, so the mark goes to A while that one is showing and to B otherwise.
    return processor.isShowingEditedSound() ? juce::StringArray { "A" + playing, "B" } : juce::StringArray { "A", "B" + playing };
}

void ExplorePanelComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto texts = getDifferenceRow (row);

    if (texts.isEmpty())
        return;

    if (selected)
        g.fillAll (Palette::blue.withAlpha (0.35f));

    g.setFont (getStatusFont());
    // In a list narrower than 248 pixels the value columns shrink to a quarter of the width each,
    // which leaves half for the name: at 200 they are 50 wide.
    const auto valueWidth = juce::jmin (valueColumnWidth, width / 4);
    auto area = juce::Rectangle<int> (0, 0, width, height).reduced (listInset, 0);
    const auto editedOnScreen = processor.isShowingEditedSound();
    // Orange marks the side that is playing, matching the heading. B is drawn first because the
    // columns are taken from the right.
    g.setColour (editedOnScreen ? Palette::text : Palette::orange);
    g.drawFittedText (texts[2], area.removeFromRight (valueWidth), juce::Justification::centredRight, 1);
    g.setColour (editedOnScreen ? Palette::orange : Palette::text);
    g.drawFittedText (texts[1], area.removeFromRight (valueWidth), juce::Justification::centredRight, 1);
    g.setColour (Palette::textDim);
    g.drawFittedText (texts[0], area, juce::Justification::centredLeft, 1);
}

void ExplorePanelComponent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    const auto differences = shaper.findDifferences();

    // The row is looked up in a newly made list, so a click on a row that no longer exists changes
    // nothing and just refreshes the panel.
    if (juce::isPositiveAndBelow (row, (int) differences.size()))
        shaper.takeFromOtherSide (differences[(size_t) row].entry);

    refresh();
}

} // namespace orvane
