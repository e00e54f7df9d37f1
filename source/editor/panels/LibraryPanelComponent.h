#pragma once

#include "sounds/SoundLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The LIBRARY section, 460 x 212 in the editor: the sounds of the user's library folder,
    filtered by the search box as one types; a click selects a sound, a double-click or Return
    loads it (and sends it). The name box names what STORE saves and what RENAME renames the
    selected sound to; the current sound is marked, and the mark and the name follow a rename, a
    delete, undo and redo. DELETE moves
    the selected sound's file to the trash; OPEN... loads any .syx file, SAVE... saves the
    current sound anywhere, FOLDER... chooses the library's folder.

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

    /** Looks at the folder again and shows what matches the search. */
    void refresh();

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

private:
    int getNumRows() override { return (int) shown.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void returnKeyPressed (int row) override;
    juce::String getTooltipForRow (int row) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;   // the current sound's name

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

    OrvaneControlAudioProcessor& processor;
    std::vector<size_t> shown;   // indices of the library's entries that match the search
    juce::TextEditor searchBox;
    juce::TextEditor nameBox;
    juce::ListBox list { "Sounds", this };
    juce::TextButton storeButton { "STORE" }, renameButton { "RENAME" }, deleteButton { "DELETE" };
    juce::TextButton openButton, saveButton, folderButton;
    juce::Label folderText;
    juce::Label countText;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::String shownSoundName;   // the current sound's name, as the name box last took it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryPanelComponent)
};

} // namespace orvane
