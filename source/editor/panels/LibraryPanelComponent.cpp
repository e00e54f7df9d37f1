/*
 * Shows the sound library as a filtered list, with controls to store, rename, delete, import,
 * export and audition sounds. The entries belong to the processor's sound keeper; the panel keeps
 * only indices into them, in shown, and a mode that tells whether the filter, the similar search
 * or the duplicate search filled it. After a change to the library the list is built anew, because
 * the indices depend on it. Dialogs and menus answer later, so their callbacks hold a safe pointer
 * to the panel. An import runs on its own thread and the timer polls it.
 */
#include "editor/panels/LibraryPanelComponent.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"
#include "sounds/SoundCategories.h"

namespace orvane
{

/** An import under way: the files are read and written on a thread of its own; the panel's
    timer shows the progress and takes the report when it is done. */
class LibraryPanelComponent::ImportJob : public juce::Thread
{
public:
    // The thread gets its own folder, file list and set of hashes, so it does not reach into the
    // library while the message thread uses it. Starting it in the constructor's body is early
    // enough: all members, the atomics included, are initialised by then.
    ImportJob (juce::File folderToUse, juce::Array<juce::File> itemsToImport, std::set<juce::String> hashes)
        : juce::Thread ("Library import"), folder (std::move (folderToUse)), items (std::move (itemsToImport)), known (std::move (hashes))
    {
        startThread();
    }

    // The thread uses the members below, so it has to end before they go. The stop request makes
    // the progress callback return false, and the wait for the thread lasts at most 10 seconds.
    ~ImportJob() override { stopThread (10000); }

    // Runs on the import thread. The callback stores the progress for the timer to read, and its
    // return value tells the import whether to go on: false once the thread has been asked to
    // stop.
    void run() override
    {
        report = SoundLibrary::importInto (folder, items, std::move (known), [this] (int done, int total) {
            filesDone = done;
            filesInAll = total;
            return ! threadShouldExit();
        });
        // Set last: the report is a plain object without a lock, and this atomic flag is what
        // tells the message thread that it is complete.
        finished = true;
    }

    bool isFinished() const noexcept { return finished; }
    // The two counts are loaded one after the other, so they can come from different steps of the
    // import. That is good enough for a progress text, but not for deciding that the import is
    // done; isFinished tells that.
    std::pair<int, int> getProgress() const noexcept { return { filesDone.load(), filesInAll.load() }; }
    // To be read only after isFinished has returned true, since until then the import thread may
    // still be writing it.
    const SoundLibrary::ImportReport& getReport() const noexcept { return report; }

private:
    const juce::File folder;
    const juce::Array<juce::File> items;
    std::set<juce::String> known;
    SoundLibrary::ImportReport report;
    std::atomic<int> filesDone { 0 }, filesInAll { 0 };
    std::atomic<bool> finished { false };
};

namespace
{
    // The timer has two paces: once a second to look for changes in the folder, and ten times a
    // second to show the progress of an import.
    constexpr int libraryRefreshIntervalMs = 1000;
    constexpr int importWatchIntervalMs = 100;
    constexpr size_t similarCount = 24;
    // Written as UTF-8 bytes, so the character does not depend on the encoding the compiler
    // assumes for the source.
    const juce::String star { juce::CharPointer_UTF8 ("\xe2\x98\x85") };
    constexpr int libraryRowHeight = 18;
    // Both spellings are listed for systems whose file names tell upper case from lower.
    const juce::String fileFilter { "*.syx;*.SYX" };

    void styleTextBox (juce::TextEditor& box, const juce::String& placeholder)
    {
        box.setColour (juce::TextEditor::backgroundColourId, Palette::trackFill);
        box.setColour (juce::TextEditor::outlineColourId, Palette::outline);
        box.setColour (juce::TextEditor::focusedOutlineColourId, Palette::blue);
        box.setColour (juce::TextEditor::textColourId, Palette::text);
        box.setFont (getStatusFont().withHeight (13.0f));
        box.setTextToShowWhenEmpty (placeholder, Palette::textDim);
        box.setIndents (6, 4);
    }
}

// Wires the controls before the first refresh, as that fills the list and the labels through the
// same methods the controls use later. The listener is added after shownSoundName is set, so the
// first change has a name to compare with.
LibraryPanelComponent::LibraryPanelComponent (OrvaneControlAudioProcessor& processorToServe)
    : processor (processorToServe)
{
    // Questions go through the askUser and askText members instead of straight to a dialog, so the
    // code that asks does not depend on how the answer is obtained. Here they are set to the
    // panel's own dialogs.
    askUser = [this] (const juce::String& question, const juce::String& yes, std::function<void()> action) {
        askTheUser (question, yes, std::move (action));
    };

    styleTextBox (searchBox, "search");
    searchBox.setTooltip ("Shows only the sounds whose name holds this text");
    searchBox.onTextChange = [this] { showMatches(); };
    // Showing the matches with an empty text brings back the sounds the other filters let through.
    // In a similar or duplicates list, an empty text leaves that list as it is.
    searchBox.onEscapeKey = [this] { searchBox.clear(); showMatches(); };
    addAndMakeVisible (searchBox);

    styleTextBox (nameBox, "name");
    nameBox.setTooltip ("The name STORE saves the current sound under, and RENAME gives the selected sound");
    nameBox.onReturnKey = [this] { storeCurrent(); };
    addAndMakeVisible (nameBox);

    list.setRowHeight (libraryRowHeight);
    list.setColour (juce::ListBox::backgroundColourId, Palette::trackFill);
    list.setColour (juce::ListBox::outlineColourId, Palette::outline);
    list.setOutlineThickness (1);
    addAndMakeVisible (list);

    styleButton (storeButton, "STORE", "Saves the current sound in the library under the name in the box");
    styleButton (renameButton, "RENAME", "Gives the selected sound's file the name in the box (a bank's sounds keep together)");
    styleButton (deleteButton, "DELETE", "Moves the selected sound's file to the trash");
    styleButton (openButton, juce::CharPointer_UTF8 ("OPEN\xe2\x80\xa6"), "Loads a .syx file from anywhere and sends it to the instrument");
    styleButton (saveButton, juce::CharPointer_UTF8 ("SAVE\xe2\x80\xa6"), "Saves the current sound as a .syx file anywhere");
    styleButton (folderButton, juce::CharPointer_UTF8 ("FOLDER\xe2\x80\xa6"), "Chooses the folder the library shows");

    storeButton.onClick = [this] { storeCurrent(); };
    renameButton.onClick = [this] { renameSelected(); };
    deleteButton.onClick = [this] { deleteSelected(); };
    openButton.onClick = [this] { chooseFileToOpen(); };
    saveButton.onClick = [this] { chooseFileToSave(); };
    folderButton.onClick = [this] { chooseFolder(); };

    styleButton (importButton, juce::CharPointer_UTF8 ("IMPORT\xe2\x80\xa6"), "Brings sound files, banks and whole folders into the library (sounds already there are skipped)");
    styleButton (exportButton, juce::CharPointer_UTF8 ("EXPORT\xe2\x80\xa6"), "Writes the selected sounds (Ctrl+click picks several) as one bank file or as single files");
    styleButton (similarButton, "SIMILAR", "Lists the sounds nearest the selected sound (or the current one), nearest first");
    styleButton (mapButton, "MAP", "Opens the library's map: every sound laid out by how it is made, to find one by ear");
    styleButton (auditionButton, "AUDITION", "On: a click on a sound plays it on the instrument (a second click or Escape goes back to your sound). Off: a click only selects");
    styleButton (favouritesButton, star, "Shows only your favourites");
    // These two buttons flip their state before onClick runs, so the handlers below read the new
    // state, not the one before the click.
    auditionButton.setClickingTogglesState (true);
    favouritesButton.setClickingTogglesState (true);

    importButton.onClick = [this] { chooseFilesToImport(); };
    exportButton.onClick = [this] { chooseExport(); };
    // The button works as a switch: a second click, with the similar sounds still on show, goes
    // back to the library.
    similarButton.onClick = [this] { mode == ListMode::similar ? showLibrary() : showSimilar(); };
    mapButton.onClick = [this] { showMap(); };
    favouritesButton.onClick = [this] {
        filter.favouritesOnly = favouritesButton.getToggleState();
        showLibrary();
    };
    // Switching AUDITION off also ends a sound on audition, or the instrument would keep it with
    // no second click to end it. Switching it on plays nothing until a sound is clicked.
    auditionButton.onClick = [this] {
        if (! auditionButton.getToggleState())
            processor.endAudition();
    };

    for (auto* button : { &storeButton, &renameButton, &deleteButton, &openButton, &saveButton, &folderButton, &importButton,
                          &exportButton, &similarButton, &mapButton, &auditionButton, &favouritesButton })
        addAndMakeVisible (*button);

    // Id 1 stands for no category filter and the categories follow from id 2, as id 0 means no
    // selection in a combo box. The handler below relies on this: an id above 1 uses the item's
    // text as the category, and others give an empty string, which filters nothing.
    categoryBox.addItem ("All", 1);
    categoryBox.addItemList (SoundCategories::getAll(), 2);
    categoryBox.setSelectedId (1, juce::dontSendNotification);
    categoryBox.setTooltip ("Shows only the sounds of one category");
    categoryBox.onChange = [this] {
        filter.category = categoryBox.getSelectedId() > 1 ? categoryBox.getText() : juce::String();
        showLibrary();
    };

    // The item's place in this list becomes the Sort value: "Rating" has id 3 and gives 2. The
    // items must therefore stay in the order of the enum. The limit keeps an id of 0, nothing
    // selected, at 0 instead of -1.
    sortBox.addItemList ({ "Name", "Newest", "Rating", "Played" }, 1);
    sortBox.setSelectedId (1, juce::dontSendNotification);
    sortBox.setTooltip ("The order of the list: by name, the newest first, the best rated first, or the last played first");
    sortBox.onChange = [this] {
        filter.sort = (SoundLibrary::Sort) juce::jlimit (0, 3, sortBox.getSelectedId() - 1);
        showLibrary();
    };

    for (auto* box : { &categoryBox, &sortBox })
        addAndMakeVisible (*box);

    askText = [this] (const juce::String& question, const juce::String& initial, std::function<void (const juce::String&)> action) {
        askTheUserForText (question, initial, std::move (action));
    };

    // Several rows can be selected for an export. RENAME, DELETE and SIMILAR go through
    // getSelectedEntry and work on one sound.
    list.setMultipleSelectionEnabled (true);

    for (auto* label : { &folderText, &countText })
    {
        label->setColour (juce::Label::textColourId, Palette::textDim);
        label->setFont (getStatusFont());
        label->setJustificationType (juce::Justification::topLeft);
        label->setMinimumHorizontalScale (0.6f);
        addAndMakeVisible (*label);
    }

    shownSoundName = processor.getSoundKeeper().getName();
    processor.getSoundKeeper().getNameBroadcaster().addChangeListener (this);
    refresh();
}

// The listener and the timer go first, so neither calls into a panel that is being taken apart.
// Dropping the import job then waits for its thread to stop, which can hold up the closing for a
// while.
LibraryPanelComponent::~LibraryPanelComponent()
{
    processor.getSoundKeeper().getNameBroadcaster().removeChangeListener (this);
    stopTimer();
    importJob.reset();
    mapWindow.reset();
}

void LibraryPanelComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The name box follows the current sound's name when it showed it (it may hold a name being
    // typed, or another sound's for RENAME): after a delete, an undo or a redo.
    const auto name = processor.getSoundKeeper().getName();

    // With "Bass" both in the box and remembered, a change to "Lead" puts "Lead" in the box. If
    // the box holds "Bass 2", or has the keyboard focus, it is left alone.
    if (nameBox.getText() == shownSoundName && ! nameBox.hasKeyboardFocus (false))
        nameBox.setText (name, false);

    // Remembered even when the box was not changed, so that the next change compares with the name
    // the sound has now. The repaint moves the highlight of the current sound to its new row.
    shownSoundName = name;
    list.repaint();
}

//==============================================================================
void LibraryPanelComponent::paint (juce::Graphics& g)
{
    paintPanelBackground (g, *this);
}

// Cuts the panel into a left column with the search, filters and list, and a right column with the
// name box, buttons and texts. Each removeFrom call takes its strip out of what is left, so the
// order of the calls is the order on the screen.
void LibraryPanelComponent::resized()
{
    auto area = getLocalBounds().reduced (7, 6);
    auto left = area.removeFromLeft (juce::jmin (area.getWidth(), 250));
    area.removeFromLeft (8);

    searchBox.setBounds (left.removeFromTop (24));
    left.removeFromTop (3);
    auto filters = left.removeFromTop (22);
    categoryBox.setBounds (filters.removeFromLeft (82));
    filters.removeFromLeft (3);
    favouritesButton.setBounds (filters.removeFromLeft (24));
    filters.removeFromLeft (3);
    // The audition button is taken from the right end so that the sort box gets what remains
    // between. In a column 250 wide that is 250 - 82 - 3 - 24 - 3 - 62 - 3 = 73 pixels.
    auditionButton.setBounds (filters.removeFromRight (62));
    filters.removeFromRight (3);
    sortBox.setBounds (filters);
    left.removeFromTop (3);
    list.setBounds (left);

    nameBox.setBounds (area.removeFromTop (24));
    area.removeFromTop (4);

    // Puts two buttons side by side in a row of 26 pixels plus a gap of 2, with 6 pixels between
    // them. It captures area by reference, so each call moves the next pair 28 pixels down.
    const auto placePair = [&area] (juce::Button& a, juce::Button& b) {
        auto row = area.removeFromTop (26);
        a.setBounds (row.removeFromLeft (row.getWidth() / 2).reduced (0, 1).withTrimmedRight (3));
        b.setBounds (row.reduced (0, 1).withTrimmedLeft (3));
        area.removeFromTop (2);
    };

    placePair (storeButton, renameButton);
    placePair (deleteButton, folderButton);
    placePair (openButton, saveButton);
    placePair (importButton, exportButton);
    placePair (similarButton, mapButton);

    // The name box and five button rows take 28 + 5 * 28 = 168 pixels, so the count starts there
    // and the folder text gets whatever height is left below 184.
    countText.setBounds (area.removeFromTop (16));
    folderText.setBounds (area);
}

// The folder is watched only while the panel is on show, so a refresh comes first to catch what
// changed in the meantime. An import goes on while the panel is hidden; its report is then taken
// by a tick after the panel is shown again.
void LibraryPanelComponent::visibilityChanged()
{
    if (isVisible())
    {
        refresh();
        startTimer (libraryRefreshIntervalMs);
    }
    else
    {
        stopTimer();
    }
}

// Runs on the message thread, at the pace set by whoever started the timer last.
void LibraryPanelComponent::timerCallback()
{
    if (importJob != nullptr)
    {
        if (importJob->isFinished())
            finishImport();
        else
            countText.setText ("importing " + juce::String (importJob->getProgress().first) + " of " + juce::String (importJob->getProgress().second)
                                   + juce::String (juce::CharPointer_UTF8 (" files\xe2\x80\xa6")),
                               juce::dontSendNotification);

        // The folder is not checked while an import is writing into it: each new file would
        // rebuild the list. finishImport brings the list up to date once, at the end.
        return;
    }

    // The list is rebuilt only when the library reports a change, so an idle panel does not redo
    // its filter every second.
    if (isVisible() && getLibrary().refreshIfFolderChanged())
        listChanged();
}

//==============================================================================
void LibraryPanelComponent::refresh()
{
    // Reads the library again without asking whether the folder changed, unlike the timer. The
    // methods that store, rename or delete call this afterwards, so their result is seen without
    // waiting for a tick.
    getLibrary().refresh();

    if (const auto note = getLibrary().takeIndexNote(); note.isNotEmpty())
        processor.showNote (note);

    updateFolderText();
    listChanged();
}

// To be called after the library's entries have changed, as the indices in shown may then mean
// other sounds. Duplicates can be found again from the entries alone, so that list is rebuilt in
// place; the map is told too when it is open.
void LibraryPanelComponent::listChanged()
{
    // The similar sounds were found among entries that moved: back to the whole library.
    if (mode == ListMode::duplicates)
        showDuplicates();
    else
        showLibrary();

    if (mapWindow != nullptr)
        mapWindow->getMap().libraryChanged();
}

// Fills the list from the filter and keeps the selection. It is called on each change of the
// search text and by showLibrary, which sets the mode first.
void LibraryPanelComponent::showMatches()
{
    // Noted before shown is replaced, since the selected rows are turned into entries through it.
    // File and place in the file together name a sound: the sounds of a bank share one file.
    std::vector<std::pair<juce::File, int>> selected;

    for (const auto i : getSelectedIndices())
        selected.emplace_back (getLibrary().getEntries()[i].file, getLibrary().getEntries()[i].indexInFile);

    // Typing a search leaves the similar or duplicates list for the library. With an empty text
    // those lists stay, and only the rows, selection and count are brought up to date.
    if (mode == ListMode::library || searchBox.getText().isNotEmpty())
    {
        mode = ListMode::library;
        filter.text = searchBox.getText();
        shown = getLibrary().find (filter);
    }

    list.updateContent();

    // The selection follows its sounds, wherever they now are in the list.
    list.deselectAllRows();

    for (int row = 0; row < (int) shown.size(); ++row)
        if (const auto* entry = getEntryAt (row))
            if (std::find (selected.begin(), selected.end(), std::make_pair (entry->file, entry->indexInFile)) != selected.end())
                list.selectRow (row, true, false);

    countText.setText (describeCount(), juce::dontSendNotification);
    list.repaint();
}

juce::String LibraryPanelComponent::describeCount() const
{
    const auto total = (int) getLibrary().getEntries().size();

    switch (mode)
    {
        case ListMode::similar:
            return "nearest to " + similarTo + " (Esc: all)";
        case ListMode::duplicates:
            return duplicateGroups.empty() ? juce::String ("no duplicates (Esc: all)")
                                           : juce::String (duplicateGroups.size()) + (duplicateGroups.size() == 1 ? " sound" : " sounds")
                                                 + " with copies (Esc: all)";
        case ListMode::library:
            break;
    }

    // Any active filter turns the text into a share, such as "12 of 340 sounds"; without one it is
    // the total alone. Showing hidden sounds widens the list, so it does not count as a filter
    // here.
    const auto filtered = filter.text.trim().isNotEmpty() || filter.category.isNotEmpty() || filter.favouritesOnly || filter.minimumRating > 0
                          || ! filter.tags.isEmpty();
    return filtered ? juce::String (shown.size()) + " of " + juce::String (total) + " sounds"
                    : juce::String (total) + (total == 1 ? " sound" : " sounds");
}

// Setting the mode first is what makes showMatches run the filter even when the search box is
// empty.
void LibraryPanelComponent::showLibrary()
{
    mode = ListMode::library;
    showMatches();
}

// Looks for neighbours of the selected sound or, with none selected, of the sound being edited.
// The result goes into shown and similarDistances, which run in parallel: row 3's distance is
// similarDistances[3].
void LibraryPanelComponent::showSimilar()
{
    auto& library = getLibrary();
    const auto* selected = getSelectedEntry();
    SoundContent::Features features;
    juce::int64 leaveOut = 0;

    if (selected != nullptr)
    {
        features = selected->features;
        // The sound itself would be its own nearest neighbour, so its id is left out of the
        // search. The current sound is not taken from the list and leaves the id at 0.
        leaveOut = selected->id;
        similarTo = selected->name;
    }
    else
    {
        // The edited sound exists only as bytes here, so its features are worked out from a parsed
        // dump. If the bytes cannot be parsed, the features keep their initial values.
        const auto bytes = processor.getCurrentSoundBytes();

        if (const auto dump = InstrumentDump::parse (bytes.data(), (int) bytes.size()))
            features = SoundContent::get().featuresOf (*dump);

        similarTo = "the current sound";
    }

    const auto nearest = library.findSimilar (features, similarCount, leaveOut);
    shown.clear();
    similarDistances.clear();

    for (const auto& [index, distance] : nearest)
    {
        shown.push_back (index);
        similarDistances.push_back (distance);
    }

    mode = ListMode::similar;
    list.updateContent();
    // The rows now stand for other sounds, so a selection kept by row number would point at the
    // wrong ones.
    list.deselectAllRows();
    countText.setText (describeCount(), juce::dontSendNotification);
    list.repaint();
}

// Lays the groups of equal sounds one after the other in shown, and notes each row's group in
// duplicateGroupOf. Groups {4, 9} and {2, 7, 11} give the rows 4, 9, 2, 7, 11 and the group
// numbers 0, 0, 1, 1, 1.
void LibraryPanelComponent::showDuplicates()
{
    duplicateGroups = getLibrary().findDuplicates();
    shown.clear();
    duplicateGroupOf.clear();

    for (size_t g = 0; g < duplicateGroups.size(); ++g)
    {
        for (const auto index : duplicateGroups[g])
        {
            shown.push_back (index);
            duplicateGroupOf.push_back ((int) g);
        }
    }

    mode = ListMode::duplicates;
    list.updateContent();
    list.deselectAllRows();
    countText.setText (describeCount(), juce::dontSendNotification);
    list.repaint();
}

// Turns the selected rows into indices of library entries. Rows past the end of shown, and indices
// past the end of the entries, are left out: shown can date from before a refresh that made the
// library smaller.
std::vector<size_t> LibraryPanelComponent::getSelectedIndices() const
{
    std::vector<size_t> indices;
    const auto rows = list.getSelectedRows();

    for (int i = 0; i < rows.size(); ++i)
        if (juce::isPositiveAndBelow (rows[i], (int) shown.size()) && shown[(size_t) rows[i]] < getLibrary().getEntries().size())
            indices.push_back (shown[(size_t) rows[i]]);

    return indices;
}

void LibraryPanelComponent::updateFolderText()
{
    const auto folder = getLibrary().getFolder();
    // The home folder is shortened for the narrow label, so "/home/me/Sounds" shows as "~/Sounds";
    // the tooltip keeps the full path. A folder that does not exist yet is no error here.
    folderText.setText (folder.getFullPathName().replace (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName(), "~")
                            + (folder.isDirectory() ? "" : " (made by the first STORE)"),
                        juce::dontSendNotification);
    folderText.setTooltip (folder.getFullPathName());
}

// Fetched from the keeper on each call and not stored; the panel does not own the library.
SoundLibrary& LibraryPanelComponent::getLibrary() const
{
    return processor.getSoundKeeper().getLibrary();
}

// Returns null for a row outside the list or an index the library no longer has, so callers must
// test the result. The pointer leads into the library's own entries: code that acts later, after a
// dialog or a refresh, has to copy what it needs first.
const SoundLibrary::Entry* LibraryPanelComponent::getEntryAt (int row) const
{
    if (! juce::isPositiveAndBelow (row, (int) shown.size()) || shown[(size_t) row] >= getLibrary().getEntries().size())
        return nullptr;

    return &getLibrary().getEntries()[shown[(size_t) row]];
}

const SoundLibrary::Entry* LibraryPanelComponent::getSelectedEntry() const
{
    // With several rows selected this is the first of them. With none, the row is -1 and
    // getEntryAt answers null.
    return getEntryAt (list.getSelectedRow());
}

//==============================================================================
void LibraryPanelComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto* entry = getEntryAt (row);

    // A list box also asks for the empty rows below the last sound, and these stay blank.
    if (entry == nullptr)
        return;

    if (selected)
        g.fillAll (Palette::blue.withAlpha (0.45f));

    // A line between groups of duplicates.
    if (mode == ListMode::duplicates && row > 0 && juce::isPositiveAndBelow (row, (int) duplicateGroupOf.size())
        && duplicateGroupOf[(size_t) row] != duplicateGroupOf[(size_t) row - 1])
    {
        g.setColour (Palette::outline);
        g.fillRect (0, 0, width, 1);
    }

    auto area = juce::Rectangle<int> (width, height).reduced (4, 0);
    // The category's colour comes without alpha, so full opacity is added; without it the dot
    // could be invisible.
    g.setColour (juce::Colour (0xff000000 | SoundCategories::colourOf (entry->category)));
    g.fillEllipse (area.removeFromLeft (7).withSizeKeepingCentre (6, 6).toFloat());
    area.removeFromLeft (4);

    g.setFont (getStatusFont());
    juce::String right;

    // The right edge shows one thing only: in the similar list the distance takes the place of the
    // rating. A distance of 0.123 reads "12 %", and a lower number means a closer sound.
    if (mode == ListMode::similar && juce::isPositiveAndBelow (row, (int) similarDistances.size()))
        right = juce::String (juce::roundToInt (similarDistances[(size_t) row] * 100.0f)) + " %";
    else if (entry->rating > 0)
        right = juce::String::repeatedString (star, entry->rating);

    if (right.isNotEmpty())
    {
        g.setColour (Palette::textDim);
        // The texts are cut from the right before the name is drawn, so the name gets the width
        // that is left and shrinks or shortens instead of running under them.
        g.drawText (right, area.removeFromRight (juce::GlyphArrangement::getStringWidthInt (getStatusFont(), right) + 2),
                    juce::Justification::centredRight, false);
    }

    if (entry->favourite)
    {
        g.setColour (Palette::orange);
        g.drawText (star, area.removeFromRight (12), juce::Justification::centred, false);
    }

    const auto& keeper = processor.getSoundKeeper();
    // Name and file are both compared, as sounds in different files can have the same name and a
    // bank holds many sounds in one file.
    const auto isCurrent = entry->name == keeper.getName() && entry->file == keeper.getFile();
    // Hidden comes before current: a hidden sound stays dim even when it is the one loaded.
    g.setColour (entry->hidden ? Palette::textDim : (isCurrent ? Palette::orange : Palette::text));
    g.setFont (getStatusFont().withHeight (13.0f));
    g.drawFittedText (entry->name, area.withTrimmedRight (2), juce::Justification::centredLeft, 1, 0.8f);
}

void LibraryPanelComponent::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        listBoxItemClickedWithMenu (row);
        return;
    }

    // A click selects (to rename or delete it); the name box offers the sound's name. With
    // AUDITION on, it also plays the sound, and a second click goes back.
    if (const auto* entry = getEntryAt (row))
    {
        // For a bank the box offers the file's name instead of the sound's, because RENAME works
        // on the whole file.
        nameBox.setText (entry->dumpsInFile > 1 ? SoundFile::nameOf (entry->file) : entry->name, false);

        // Clicks with Ctrl, Command or Shift build a selection, so they do not play anything.
        if (auditionButton.getToggleState() && ! event.mods.isCommandDown() && ! event.mods.isShiftDown())
            auditionOrReturn (*entry);
    }
}

// Plays the entry, or goes back to the edited sound if this very entry is already playing. The
// sounds are compared by id, not by row, so it still works after the list has been sorted or
// filtered.
void LibraryPanelComponent::auditionOrReturn (const SoundLibrary::Entry& entry)
{
    if (processor.getAuditionedSound() == entry.id)
        processor.endAudition();
    else
        processor.auditionLibrarySound (SoundLibrary::Entry (entry));

    list.repaint();

    if (mapWindow != nullptr)
        mapWindow->getMap().repaint();
}

void LibraryPanelComponent::listBoxItemClickedWithMenu (int row)
{
    // A right click inside a selection keeps it, so that an export from the menu takes all the
    // selected sounds. Outside it, the clicked row becomes the selection.
    if (! list.isRowSelected (row))
        list.selectRow (row);

    makeMenuFor (row).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (list.getComponentForRowNumber (row)).withMousePosition());
}

// Builds the menu for one row; it is empty when the row has no sound. The actions run after this
// method has returned, so they capture the sound's id and a safe pointer, not the entry.
juce::PopupMenu LibraryPanelComponent::makeMenuFor (int row)
{
    juce::PopupMenu menu;
    const auto* entry = getEntryAt (row);

    if (entry == nullptr)
        return menu;

    const auto id = entry->id;
    auto& library = getLibrary();
    const auto safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this);
    // Wraps a change to the library's notes into a menu action: it checks that the panel still
    // exists, makes the change, then updates the list and the map. In the library list the filter
    // has to run again, since a new rating or a hidden sound can change which rows belong there.
    // The other lists were not made by the filter and only need painting.
    const auto notes = [safeThis] (std::function<void (SoundLibrary&)> change) {
        return [safeThis, change] {
            if (safeThis == nullptr)
                return;

            change (safeThis->getLibrary());

            if (safeThis->mode == ListMode::library)
                safeThis->showMatches();
            else
                safeThis->list.repaint();

            if (safeThis->mapWindow != nullptr)
                safeThis->mapWindow->getMap().libraryChanged();
        };
    };

    // The new state is fixed when the menu is built, as the opposite of what the entry had then,
    // and matches the tick the user sees.
    menu.addItem ("Favourite", true, entry->favourite, notes ([id, on = ! entry->favourite] (SoundLibrary& l) { l.setFavourite (id, on); }));

    juce::PopupMenu rating;

    // Zero stars is the state without a rating, so the loop offers six choices, 0 to 5, and ticks
    // the one the entry has.
    for (int stars = 0; stars <= 5; ++stars)
        rating.addItem (stars == 0 ? juce::String ("No rating") : juce::String::repeatedString (star, stars), true, entry->rating == stars,
                        notes ([id, stars] (SoundLibrary& l) { l.setRating (id, stars); }));

    menu.addSubMenu ("Rating", rating);

    juce::PopupMenu category;
    category.addItem ("None", true, entry->category.isEmpty(), notes ([id] (SoundLibrary& l) { l.setCategory (id, {}); }));

    for (const auto& name : SoundCategories::getAll())
        category.addItem (name, true, entry->category == name, notes ([id, name] (SoundLibrary& l) { l.setCategory (id, name); }));

    menu.addSubMenu ("Category", category);

    // The present tags and the name are copied now, because the entry pointer may no longer be
    // good when the user answers.
    menu.addItem (juce::CharPointer_UTF8 ("Tags\xe2\x80\xa6"), [safeThis, id, tags = entry->tags.joinIntoString (", "), name = entry->name, notes] {
        if (safeThis != nullptr)
            safeThis->askText ("Tags of " + name + ", separated by commas:", tags, [id, notes] (const juce::String& text) {
                // The inner call only makes the action; the last pair of brackets runs it at once,
                // which gives the tags the same update of list and map as the other notes. The
                // text "bass, warm" is split at the comma into two tags.
                notes ([id, text] (SoundLibrary& l) { l.setTags (id, juce::StringArray::fromTokens (text, ",", "")); })();
            });
    });

    const auto tags = library.getAllTags();

    if (! tags.isEmpty())
    {
        juce::PopupMenu only;

        // These items change the panel's filter and not the sound. Choosing a tag adds it, and
        // choosing it again takes it out, so several tags can be wanted at the same time;
        // showLibrary then applies the filter whatever list was on show.
        for (const auto& tag : tags)
            only.addItem (tag, true, filter.tags.contains (tag), [safeThis, tag] {
                if (safeThis == nullptr)
                    return;

                auto& wanted = safeThis->filter.tags;
                wanted.contains (tag) ? wanted.removeString (tag) : wanted.add (tag);
                safeThis->showLibrary();
            });

        menu.addSubMenu ("Show only the tags", only);
    }

    juce::PopupMenu rated;

    // A minimum, not an exact rating: 3 stars lets through 3, 4 and 5. At 5 nothing is above, so
    // the text has no "and more", and 0 switches this filter off.
    for (int stars = 0; stars <= 5; ++stars)
        rated.addItem (stars == 0 ? juce::String ("Any rating") : juce::String::repeatedString (star, stars) + (stars < 5 ? " and more" : ""), true,
                       filter.minimumRating == stars, [safeThis, stars] {
                           if (safeThis != nullptr)
                           {
                               safeThis->filter.minimumRating = stars;
                               safeThis->showLibrary();
                           }
                       });

    menu.addSubMenu ("Show only the rated", rated);
    menu.addItem (entry->hidden ? "Show it again" : "Hide it", notes ([id, hide = ! entry->hidden] (SoundLibrary& l) { l.setHidden (id, hide); }));
    menu.addItem ("Show hidden sounds", true, filter.includeHidden, [safeThis] {
        if (safeThis != nullptr)
        {
            safeThis->filter.includeHidden = ! safeThis->filter.includeHidden;
            safeThis->showLibrary();
        }
    });
    menu.addSeparator();
    menu.addItem ("Show similar sounds", [safeThis] {
        if (safeThis != nullptr)
            safeThis->showSimilar();
    });
    menu.addItem ("Show duplicates", [safeThis] {
        if (safeThis != nullptr)
            safeThis->showDuplicates();
    });

    // Offered only in the duplicates list, where the row belongs to a group. The group holds the
    // kept sound too, so the question counts one less: a group of 3 asks about "its 2 copies".
    if (mode == ListMode::duplicates && juce::isPositiveAndBelow (row, (int) duplicateGroupOf.size()))
    {
        const auto group = duplicateGroups[(size_t) duplicateGroupOf[(size_t) row]];
        const auto kept = shown[(size_t) row];
        menu.addItem ("Keep this one, remove its copies", [safeThis, group, kept, name = entry->name] {
            if (safeThis == nullptr)
                return;

            safeThis->askUser ("Keep " + name + " and remove its " + juce::String (group.size() - 1)
                                   + (group.size() == 2 ? " copy" : " copies") + "? Single files go to the trash; a copy inside a bank is hidden.",
                               "Keep this one", [safeThis, group, kept] {
                                   if (safeThis == nullptr)
                                       return;

                                   safeThis->processor.getSoundKeeper().keepOnlyInLibrary (group, kept);
                                   // Removing copies changes the groups, so the duplicates are
                                   // searched again, and the kept sound's group is gone if no copy
                                   // of it is left.
                                   safeThis->showDuplicates();

                                   if (safeThis->mapWindow != nullptr)
                                       safeThis->mapWindow->getMap().libraryChanged();
                               });
        });
    }

    menu.addSeparator();
    menu.addItem (juce::CharPointer_UTF8 ("Export the selected sounds\xe2\x80\xa6"), [safeThis] {
        if (safeThis != nullptr)
            safeThis->chooseExport();
    });
    return menu;
}

void LibraryPanelComponent::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    loadRow (row);
}

void LibraryPanelComponent::returnKeyPressed (int row)
{
    loadRow (row);
}

// Handles Escape only and returns false for other keys, which leaves them to the components around
// it. One press undoes one step, so with a sound on audition in the similar list it takes two
// presses to reach the library.
bool LibraryPanelComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    // Escape goes back to the edited sound first, then to the whole library.
    if (processor.endAudition())
    {
        list.repaint();
        return true;
    }

    if (mode != ListMode::library)
    {
        showLibrary();
        return true;
    }

    return false;
}

juce::String LibraryPanelComponent::getTooltipForRow (int row)
{
    const auto* entry = getEntryAt (row);

    if (entry == nullptr)
        return {};

    // The place in the file counts from 0, so it is raised by one for the reader: index 4 reads
    // "Sound 5 of" the bank's file name. A file with a single sound shows just its name.
    auto text = entry->dumpsInFile > 1 ? "Sound " + juce::String (entry->indexInFile + 1) + " of " + entry->file.getFileName() : entry->file.getFileName();

    if (entry->category.isNotEmpty())
        text << "; " << entry->category;

    if (! entry->tags.isEmpty())
        text << "; tags: " << entry->tags.joinIntoString (", ");

    // A time of 0 means that none is known, and the part is left out. Sources other than these two
    // add no words.
    if (entry->added > 0)
        text << "; added " << juce::Time (entry->added).toString (true, false)
             << (entry->source == "received" ? " from the instrument" : entry->source == "bank" ? " from a bank" : "");

    if (entry->played > 0)
        text << "; last played " << juce::Time (entry->played).toString (true, true, false);

    return text + (auditionButton.getToggleState() ? "; a click plays it, a double-click or Return loads it" : "; double-click or Return loads it");
}

// Makes the row's sound the current one; double-click and Return both end up here. A row without a
// sound does nothing.
void LibraryPanelComponent::loadRow (int row)
{
    if (const auto* entry = getEntryAt (row))
    {
        // Copied because loading and marking as played both go through code that works on the
        // library, and the values are still needed in between.
        const auto chosen = *entry;
        nameBox.setText (chosen.dumpsInFile > 1 ? SoundFile::nameOf (chosen.file) : chosen.name, false);

        // A sound on audition that is loaded stays: it is no longer on audition but loaded.
        if (processor.getAuditionedSound() != chosen.id)
            processor.endAudition();

        processor.getSoundKeeper().loadFromLibrary (chosen);
        // Noted after the load, so the "Played" order and the tooltip know about it from the next
        // time the list is built.
        getLibrary().markPlayed (chosen.id);
        list.repaint();
    }
}

//==============================================================================
void LibraryPanelComponent::chooseFilesToImport()
{
    // The chooser is a member because it must live until the user has answered; a local one would
    // be gone when this method returns. All the file dialogs share it, so opening another replaces
    // the one before.
    chooser = std::make_unique<juce::FileChooser> ("Import sounds, banks or folders", getLibrary().getFolder().getParentDirectory(), fileFilter);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::canSelectMultipleItems,
                          [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this)] (const juce::FileChooser& fc) {
                              // A cancelled dialog gives no results, and nothing is started.
                              if (safeThis != nullptr && ! fc.getResults().isEmpty())
                                  safeThis->importFiles (fc.getResults());
                          });
}

// Starts an import and returns at once; the timer follows it from here and calls finishImport. One
// import runs at a time, because the panel has a single job and replacing it would stop the one
// under way.
void LibraryPanelComponent::importFiles (const juce::Array<juce::File>& filesAndFolders)
{
    if (importJob != nullptr)
    {
        processor.showNote ("An import is under way: wait for it to end");
        return;
    }

    auto& library = getLibrary();
    // Refreshed first so that the hashes cover the files in the folder now. They are what the
    // import recognises known sounds by, and the thread keeps its own set of them.
    library.refresh();
    importJob = std::make_unique<ImportJob> (library.getFolder(), filesAndFolders, library.getHashes());
    importButton.setEnabled (false);
    // The faster pace replaces the slow one on the same timer; finishImport sets it back.
    startTimer (importWatchIntervalMs);
}

void LibraryPanelComponent::finishImport()
{
    // Copied before the job is dropped, since the report lives inside it. The thread has set its
    // flag by now, so the reset has next to nothing to wait for.
    const auto report = importJob->getReport();
    importJob.reset();
    importButton.setEnabled (true);
    startTimer (libraryRefreshIntervalMs);

    // The library takes in the report before the list is built, so that the new sounds are in it.
    getLibrary().finishImport (report);
    processor.showNote ("Import: " + report.describe());
    showLibrary();

    if (mapWindow != nullptr)
        mapWindow->getMap().libraryChanged();
}

// Exporting takes two steps, a menu for the form and a dialog for the place, both answered later.
// The check for an empty selection comes first, so the user is not led through both for nothing.
void LibraryPanelComponent::chooseExport()
{
    const auto chosen = getSelectedIndices();

    if (chosen.empty())
    {
        processor.showNote ("Select the sounds to export (Ctrl+click picks several)");
        return;
    }

    juce::PopupMenu menu;
    const auto safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this);
    const auto count = chosen.size();
    // Opens the dialog that fits the form: a save dialog proposing a bank file, which warns before
    // overwriting, or a folder chooser for single files. It is copied into both menu items, as the
    // menu outlives this method.
    const auto launch = [safeThis] (bool asBank) {
        if (safeThis == nullptr)
            return;

        const auto start = safeThis->getLibrary().getFolder().getParentDirectory();
        safeThis->chooser = asBank ? std::make_unique<juce::FileChooser> ("Export as one bank", start.getChildFile ("Bank.syx"), fileFilter)
                                   : std::make_unique<juce::FileChooser> ("Export into a folder", start);
        const auto modes = asBank ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::warnAboutOverwriting
                                  : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
        safeThis->chooser->launchAsync (modes, [safeThis, asBank] (const juce::FileChooser& fc) {
            if (safeThis != nullptr && fc.getResult() != juce::File())
                safeThis->exportSelected (fc.getResult(), asBank);
        });
    };

    menu.addItem ("As one bank file (" + juce::String (count) + (count == 1 ? " sound)" : " sounds)") + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")),
                  [launch] { launch (true); });
    menu.addItem (juce::String ("As single files into a folder") + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")), [launch] { launch (false); });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&exportButton));
}

// Reads the selection again instead of taking it from the menu step, so it exports what is
// selected at the time the place is chosen. Success and failure are both reported as a note.
void LibraryPanelComponent::exportSelected (const juce::File& target, bool asOneBank)
{
    const auto chosen = getSelectedIndices();
    const auto result = asOneBank ? getLibrary().exportAsBank (chosen, target) : getLibrary().exportAsSingles (chosen, target);
    const auto count = juce::String (chosen.size()) + (chosen.size() == 1 ? " sound" : " sounds");
    processor.showNote (result.wasOk() ? "Exported " + count + " to " + target.getFileName() : "Export failed: " + result.getErrorMessage());
}

// There is one map window at most: a further click brings the open one to the front with the
// keyboard focus. After a close the pointer is null again, and the next click makes a new window.
void LibraryPanelComponent::showMap()
{
    if (mapWindow == nullptr)
    {
        // Closed later, not from inside its own close button's call.
        mapWindow = std::make_unique<LibraryMapWindow> (processor, [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this)] {
            juce::MessageManager::callAsync ([safeThis] {
                if (safeThis != nullptr)
                    safeThis->mapWindow.reset();
            });
        });
    }
    else
    {
        mapWindow->toFront (true);
    }
}

//==============================================================================
void LibraryPanelComponent::storeCurrent()
{
    auto& keeper = processor.getSoundKeeper();
    const auto typed = nameBox.getText().trim();
    // An empty box, or one with only spaces, means the name the sound already has. Only when that
    // is empty too is the user asked to type one.
    const auto name = typed.isNotEmpty() ? typed : keeper.getName();

    if (name.isEmpty())
    {
        processor.showNote ("Type a name for the sound to store");
        nameBox.grabKeyboardFocus();
        return;
    }

    // Used by both ways below, at once or after the question, so it keeps its own copy of the
    // name: the box may hold something else by the time the user answers.
    const auto store = [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this), name] (bool replace) {
        if (safeThis == nullptr)
            return;

        if (safeThis->processor.getSoundKeeper().storeInLibrary (name, replace).wasOk())
        {
            // The box takes the name from the keeper, which is the one the sound now goes by. If
            // storing fails, the box and the list stay as they were and the user can try again.
            safeThis->nameBox.setText (safeThis->processor.getSoundKeeper().getName(), false);
            safeThis->refresh();
        }
    };

    // The question depends on the file the name leads to, not on the names in the list, so it also
    // catches a file that the filter hides. Replacing happens only after a yes.
    const auto target = getLibrary().fileFor (name);

    if (target.exists())
        askUser (SoundFile::nameOf (target) + " is already in the library. Replace it with the current sound?", "Replace",
                 [store] { store (true); });
    else
        store (false);
}

// Renames the file of the first selected sound to the text in the box, so for a bank all its
// sounds go along. The refresh after it rebuilds the list, and the entry pointer must not be used
// beyond that.
void LibraryPanelComponent::renameSelected()
{
    const auto* entry = getSelectedEntry();
    const auto newName = nameBox.getText().trim();

    if (entry == nullptr || newName.isEmpty())
    {
        processor.showNote ("Select a sound and type its new name to rename it");
        return;
    }

    processor.getSoundKeeper().renameInLibrary (*entry, newName);
    refresh();
}

void LibraryPanelComponent::deleteSelected()
{
    const auto* selected = getSelectedEntry();

    if (selected == nullptr)
    {
        processor.showNote ("Select a sound to delete it");
        return;
    }

    // A copy, because up to two questions can come before the file is gone, and a refresh in
    // between would make the pointer useless.
    const auto entry = *selected;
    const auto safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this);

    // The common end of the trash and the delete for good. The box is changed only if it still
    // shows the deleted sound, or the file name in the case of a bank, so a name typed meanwhile
    // is kept. The refresh runs after a failure too.
    const auto finish = [safeThis, entry] (const juce::Result& result) {
        if (safeThis == nullptr)
            return;

        // The deleted sound's name goes from the box with it.
        if (result.wasOk() && safeThis->nameBox.getText() == (entry.dumpsInFile > 1 ? SoundFile::nameOf (entry.file) : entry.name))
            safeThis->nameBox.setText (safeThis->processor.getSoundKeeper().getName(), false);

        safeThis->refresh();
    };

    // Tries the trash first and finishes there if that works. If not, the file is still in place
    // and is deleted only after a second question.
    const auto remove = [safeThis, entry, finish] {
        if (safeThis == nullptr)
            return;

        if (const auto trashed = safeThis->processor.getSoundKeeper().moveToTrash (entry); trashed.wasOk())
            return finish (trashed);

        // No trash on this system: only for good, and only when the user says so.
        safeThis->askUser ("There is no trash to move " + entry.file.getFileName() + " to. Delete it for good?", "Delete",
                           [safeThis, entry, finish] {
                               if (safeThis != nullptr)
                                   finish (safeThis->processor.getSoundKeeper().deleteForGood (entry));
                           });
    };

    // Deleting works on whole files, so removing one sound of a bank takes the others with it, and
    // the user is told how many. A file with a single sound goes to the trash without a question.
    if (entry.dumpsInFile > 1)
        askUser (entry.file.getFileName() + " holds " + juce::String (entry.dumpsInFile) + " sounds. Move all of them to the trash?",
                 "Move to trash", remove);
    else
        remove();
}

//==============================================================================
void LibraryPanelComponent::chooseFileToOpen()
{
    chooser = std::make_unique<juce::FileChooser> ("Open a sound", getLibrary().getFolder(), fileFilter);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this)] (const juce::FileChooser& fc) {
                              // A cancelled dialog gives an empty File, which must not be loaded.
                              if (safeThis != nullptr && fc.getResult() != juce::File())
                              {
                                  safeThis->processor.getSoundKeeper().loadFile (fc.getResult());
                                  safeThis->refresh();
                              }
                          });
}

void LibraryPanelComponent::chooseFileToSave()
{
    const auto& keeper = processor.getSoundKeeper();
    // The dialog opens in the library's folder with a file name made from the current sound's
    // name, both of which the user can change.
    const auto proposed = getLibrary().getFolder().getChildFile (SoundFile::fileNameFor (keeper.getName()));

    chooser = std::make_unique<juce::FileChooser> ("Save the sound", proposed, fileFilter);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this)] (const juce::FileChooser& fc) {
                              if (safeThis != nullptr && fc.getResult() != juce::File())
                              {
                                  safeThis->processor.getSoundKeeper().saveFile (fc.getResult());
                                  // The file may have been saved inside the library's folder,
                                  // where it should show up in the list.
                                  safeThis->refresh();
                              }
                          });
}

void LibraryPanelComponent::chooseFolder()
{
    chooser = std::make_unique<juce::FileChooser> ("Choose the library's folder", getLibrary().getFolder());
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this)] (const juce::FileChooser& fc) {
                              // The test for a directory also covers a cancelled dialog, whose
                              // empty result is none.
                              if (safeThis != nullptr && fc.getResult().isDirectory())
                              {
                                  safeThis->processor.getSoundKeeper().setLibraryFolder (fc.getResult());
                                  // The selected rows belong to the old folder. Without this, the
                                  // refresh would try to carry their selection over to the sounds
                                  // of the new one.
                                  safeThis->list.deselectAllRows();
                                  safeThis->refresh();
                              }
                          });
}

// Shows the question without blocking and returns at once, so what depends on the answer belongs
// in the action. The first button, the one named by yes, answers 1; with Cancel the action is
// dropped.
void LibraryPanelComponent::askTheUser (const juce::String& question, const juce::String& yes, std::function<void()> action)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ("Library")
                             .withMessage (question)
                             .withButton (yes)
                             .withButton ("Cancel")
                             .withAssociatedComponent (this);

    juce::AlertWindow::showAsync (options, [action = std::move (action)] (int result) {
        if (result == 1)
            action();
    });
}

void LibraryPanelComponent::askTheUserForText (const juce::String& question, const juce::String& initial,
                                               std::function<void (const juce::String&)> action)
{
    // Shared with the callback below, which keeps the window alive after this method returns and
    // lets the callback read the text from it. The window goes when the callback is released.
    auto window = std::make_shared<juce::AlertWindow> ("Library", question, juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("text", initial);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // An empty text is passed on after OK like any other, which is how the tags of a sound are
    // cleared. Cancel and Escape give 0 and leave everything as it was.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, action = std::move (action)] (int result) {
        if (result == 1)
            action (window->getTextEditorContents ("text"));
    }));
}

} // namespace orvane
