#pragma once

#include "editor/panels/LibraryMapWindow.h"
#include "sounds/SoundLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The LIBRARY section, 460 x 212 in the editor: the sounds of the user's library folder with
    what its index knows of them (category by colour, favourite, rating, tags), filtered by the
    search box (name, tag or category) as one types, by category, by favourites, and sorted by
    name, date added, rating or last played. A click selects a sound (with AUDITION on, it also
    plays it on the instrument: a second click or Escape goes back to the sound being edited); a
    double-click or Return loads it (and sends it). A right-click gives what can be said of the
    sound (favourite, rating, category, tags, hidden), similar sounds, duplicates, and export.

    The name box names what STORE saves and what RENAME renames the selected sound to; the
    current sound is marked, and the mark and the name follow a rename, a delete, undo and redo.
    DELETE moves the selected sound's file to the trash; OPEN... loads any .syx file, SAVE...
    saves the current sound anywhere, FOLDER... chooses the library's folder, IMPORT... brings in
    files, folders and banks (on a thread of its own, with progress), EXPORT... writes the
    selected sounds as one bank or as single files, SIMILAR lists the sounds nearest the
    selected (or the current) one, MAP opens the library's map.

    While it is on screen it looks at the folder every second, so that files put there from
    outside appear.
*/
class LibraryPanelComponent : public juce::Component,
                              private juce::ListBoxModel,
                              private juce::Timer,
                              private juce::ChangeListener
{
public:
    explicit LibraryPanelComponent (OrvaneControlAudioProcessor& processor);
    ~LibraryPanelComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    /** Asks the user a yes-or-no question and runs the action on yes. An alert window unless
        replaced (tests answer for the user). */
    std::function<void (const juce::String& question, const juce::String& yes, std::function<void()> action)> askUser;

    /** Asks the user for a line of text (the tags of a sound) and runs the action with it on OK.
        An alert window unless replaced. */
    std::function<void (const juce::String& question, const juce::String& initial, std::function<void (const juce::String&)> action)> askText;

    /** Looks at the folder again and shows what matches the search. */
    void refresh();

    /** What the list shows: the library through the filters, the sounds nearest one, or the
        groups of duplicates. */
    enum class ListMode
    {
        library,
        similar,
        duplicates
    };

    ListMode getListMode() const noexcept { return mode; }

    /** Lists the sounds nearest the selected sound (the current one when none is selected). */
    void showSimilar();

    /** Lists the groups of sounds with the same content, each group's sounds together. */
    void showDuplicates();

    /** Back to the library through the filters. */
    void showLibrary();

    /** Imports files and folders on a thread of its own; the count line shows the progress and
        the status line what came in. */
    void importFiles (const juce::Array<juce::File>& filesAndFolders);
    bool isImporting() const noexcept { return importJob != nullptr; }

    /** Writes the selected sounds as one bank file, or as single files into a folder. */
    void exportSelected (const juce::File& target, bool asOneBank);

    /** Opens the library's map (or brings it to the front). */
    void showMap();
    LibraryMapWindow* getMapWindow() const noexcept { return mapWindow.get(); }

    /** The right-click menu of a sound (as a right-click on its row shows it). */
    juce::PopupMenu makeMenuFor (int row);

    SoundLibrary::Filter& getFilter() noexcept { return filter; }

    /** Shows the sounds whose name holds the search box's text (as the box calls it on typing). */
    void showMatches();

    /** The library entries on show, in order. */
    const std::vector<size_t>& getShownEntries() const noexcept { return shown; }

    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    juce::TextEditor& getNameBox() noexcept { return nameBox; }
    juce::ListBox& getList() noexcept { return list; }
    juce::TextButton& getStoreButton() noexcept { return storeButton; }
    juce::TextButton& getRenameButton() noexcept { return renameButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    juce::TextButton& getOpenButton() noexcept { return openButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getFolderButton() noexcept { return folderButton; }
    juce::TextButton& getImportButton() noexcept { return importButton; }
    juce::TextButton& getExportButton() noexcept { return exportButton; }
    juce::TextButton& getSimilarButton() noexcept { return similarButton; }
    juce::TextButton& getMapButton() noexcept { return mapButton; }
    juce::TextButton& getAuditionButton() noexcept { return auditionButton; }
    juce::TextButton& getFavouritesButton() noexcept { return favouritesButton; }
    juce::ComboBox& getCategoryBox() noexcept { return categoryBox; }
    juce::ComboBox& getSortBox() noexcept { return sortBox; }
    juce::Label& getCountText() noexcept { return countText; }

private:
    int getNumRows() override { return (int) shown.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void returnKeyPressed (int row) override;
    juce::String getTooltipForRow (int row) override;
    void listBoxItemClickedWithMenu (int row);
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;   // the current sound's name
    bool keyPressed (const juce::KeyPress& key) override;   // Escape, from the list too (it passes it on)

    SoundLibrary& getLibrary() const;   // follows the folder the state names
    const SoundLibrary::Entry* getEntryAt (int row) const;
    const SoundLibrary::Entry* getSelectedEntry() const;
    void loadRow (int row);
    void storeCurrent();
    void renameSelected();
    void deleteSelected();
    void chooseFileToOpen();
    void chooseFileToSave();
    void chooseFolder();
    void updateFolderText();
    void askTheUser (const juce::String& question, const juce::String& yes, std::function<void()> action);
    void askTheUserForText (const juce::String& question, const juce::String& initial, std::function<void (const juce::String&)> action);
    void chooseFilesToImport();
    void chooseExport();
    void listChanged();   // notes changed or the folder was looked at: the list and the map follow
    std::vector<size_t> getSelectedIndices() const;
    void auditionOrReturn (const SoundLibrary::Entry& entry);
    void finishImport();
    juce::String describeCount() const;

    class ImportJob;

    OrvaneControlAudioProcessor& processor;
    std::vector<size_t> shown;   // indices of the library's entries that match the search
    juce::TextEditor searchBox;
    juce::TextEditor nameBox;
    juce::ListBox list { "Sounds", this };
    juce::TextButton storeButton { "STORE" }, renameButton { "RENAME" }, deleteButton { "DELETE" };
    juce::TextButton openButton, saveButton, folderButton;
    juce::TextButton importButton, exportButton, similarButton, mapButton;
    juce::TextButton auditionButton { "AUDITION" }, favouritesButton;
    juce::ComboBox categoryBox, sortBox;
    SoundLibrary::Filter filter;
    ListMode mode = ListMode::library;
    juce::String similarTo;   // the name of the sound the similar sounds are near
    std::vector<float> similarDistances;   // per shown row in ListMode::similar
    std::vector<int> duplicateGroupOf;     // per shown row in ListMode::duplicates
    std::vector<std::vector<size_t>> duplicateGroups;
    std::unique_ptr<LibraryMapWindow> mapWindow;
    std::unique_ptr<ImportJob> importJob;
    juce::Label folderText;
    juce::Label countText;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::String shownSoundName;   // the current sound's name, as the name box last took it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryPanelComponent)
};

} // namespace orvane
