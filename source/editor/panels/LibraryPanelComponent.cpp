#include "editor/panels/LibraryPanelComponent.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

namespace
{
    constexpr int libraryRefreshIntervalMs = 1000;
    constexpr int libraryRowHeight = 18;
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

LibraryPanelComponent::LibraryPanelComponent (OrvaneControlAudioProcessor& processorToServe)
    : processor (processorToServe)
{
    askUser = [this] (const juce::String& question, const juce::String& yes, std::function<void()> action) {
        askTheUser (question, yes, std::move (action));
    };

    styleTextBox (searchBox, "search");
    searchBox.setTooltip ("Shows only the sounds whose name holds this text");
    searchBox.onTextChange = [this] { showMatches(); };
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

    for (auto* button : { &storeButton, &renameButton, &deleteButton, &openButton, &saveButton, &folderButton })
        addAndMakeVisible (*button);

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

LibraryPanelComponent::~LibraryPanelComponent()
{
    processor.getSoundKeeper().getNameBroadcaster().removeChangeListener (this);
    stopTimer();
}

void LibraryPanelComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The name box follows the current sound's name when it showed it (it may hold a name being
    // typed, or another sound's for RENAME): after a delete, an undo or a redo.
    const auto name = processor.getSoundKeeper().getName();

    if (nameBox.getText() == shownSoundName && ! nameBox.hasKeyboardFocus (false))
        nameBox.setText (name, false);

    shownSoundName = name;
    list.repaint();
}

//==============================================================================
void LibraryPanelComponent::paint (juce::Graphics& g)
{
    paintPanelBackground (g, *this);
}

void LibraryPanelComponent::resized()
{
    auto area = getLocalBounds().reduced (7, 6);
    auto left = area.removeFromLeft (juce::jmin (area.getWidth(), 250));
    area.removeFromLeft (8);

    searchBox.setBounds (left.removeFromTop (24));
    left.removeFromTop (4);
    list.setBounds (left);

    nameBox.setBounds (area.removeFromTop (24));
    area.removeFromTop (4);

    const auto placePair = [&area] (juce::Button& a, juce::Button& b) {
        auto row = area.removeFromTop (26);
        a.setBounds (row.removeFromLeft (row.getWidth() / 2).reduced (0, 1).withTrimmedRight (3));
        b.setBounds (row.reduced (0, 1).withTrimmedLeft (3));
        area.removeFromTop (2);
    };

    placePair (storeButton, renameButton);
    placePair (deleteButton, folderButton);
    placePair (openButton, saveButton);
    area.removeFromTop (4);

    countText.setBounds (area.removeFromTop (16));
    folderText.setBounds (area);
}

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

void LibraryPanelComponent::timerCallback()
{
    if (isVisible() && getLibrary().refreshIfFolderChanged())
        showMatches();
}

//==============================================================================
void LibraryPanelComponent::refresh()
{
    getLibrary().refresh();
    updateFolderText();
    showMatches();
}

void LibraryPanelComponent::showMatches()
{
    const auto* selected = getSelectedEntry();
    const auto selectedFile = selected != nullptr ? selected->file : juce::File();
    const auto selectedIndex = selected != nullptr ? selected->indexInFile : -1;

    shown = getLibrary().find (searchBox.getText());
    list.updateContent();

    // The selection follows its sound, wherever the sound now is in the list.
    list.deselectAllRows();

    for (int row = 0; row < (int) shown.size(); ++row)
        if (const auto* entry = getEntryAt (row); entry->file == selectedFile && entry->indexInFile == selectedIndex)
            list.selectRow (row, true, true);

    const auto total = (int) getLibrary().getEntries().size();
    countText.setText (searchBox.getText().trim().isEmpty() ? juce::String (total) + (total == 1 ? " sound" : " sounds")
                                                            : juce::String (shown.size()) + " of " + juce::String (total) + " sounds",
                       juce::dontSendNotification);
    list.repaint();
}

void LibraryPanelComponent::updateFolderText()
{
    const auto folder = getLibrary().getFolder();
    folderText.setText (folder.getFullPathName().replace (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName(), "~")
                            + (folder.isDirectory() ? "" : " (made by the first STORE)"),
                        juce::dontSendNotification);
    folderText.setTooltip (folder.getFullPathName());
}

SoundLibrary& LibraryPanelComponent::getLibrary() const
{
    return processor.getSoundKeeper().getLibrary();
}

const SoundLibrary::Entry* LibraryPanelComponent::getEntryAt (int row) const
{
    if (! juce::isPositiveAndBelow (row, (int) shown.size()) || shown[(size_t) row] >= getLibrary().getEntries().size())
        return nullptr;

    return &getLibrary().getEntries()[shown[(size_t) row]];
}

const SoundLibrary::Entry* LibraryPanelComponent::getSelectedEntry() const
{
    return getEntryAt (list.getSelectedRow());
}

//==============================================================================
void LibraryPanelComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto* entry = getEntryAt (row);

    if (entry == nullptr)
        return;

    if (selected)
        g.fillAll (Palette::blue.withAlpha (0.45f));

    const auto& keeper = processor.getSoundKeeper();
    const auto isCurrent = entry->name == keeper.getName() && entry->file == keeper.getFile();
    g.setColour (isCurrent ? Palette::orange : Palette::text);
    g.setFont (getStatusFont().withHeight (13.0f));
    g.drawFittedText (entry->name, 6, 0, width - 12, height, juce::Justification::centredLeft, 1, 0.8f);
}

void LibraryPanelComponent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // A click selects (to rename or delete it); the name box offers the sound's name.
    if (const auto* entry = getEntryAt (row))
        nameBox.setText (entry->dumpsInFile > 1 ? SoundFile::nameOf (entry->file) : entry->name, false);
}

void LibraryPanelComponent::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    loadRow (row);
}

void LibraryPanelComponent::returnKeyPressed (int row)
{
    loadRow (row);
}

juce::String LibraryPanelComponent::getTooltipForRow (int row)
{
    if (const auto* entry = getEntryAt (row))
        return entry->dumpsInFile > 1 ? "Sound " + juce::String (entry->indexInFile + 1) + " of " + entry->file.getFileName() + "; double-click or Return loads it"
                                      : entry->file.getFileName() + "; double-click or Return loads it";

    return {};
}

void LibraryPanelComponent::loadRow (int row)
{
    if (const auto* entry = getEntryAt (row))
    {
        const auto chosen = *entry;
        nameBox.setText (chosen.dumpsInFile > 1 ? SoundFile::nameOf (chosen.file) : chosen.name, false);
        processor.getSoundKeeper().loadFromLibrary (chosen);
        list.repaint();
    }
}

//==============================================================================
void LibraryPanelComponent::storeCurrent()
{
    auto& keeper = processor.getSoundKeeper();
    const auto typed = nameBox.getText().trim();
    const auto name = typed.isNotEmpty() ? typed : keeper.getName();

    if (name.isEmpty())
    {
        processor.showNote ("Type a name for the sound to store");
        nameBox.grabKeyboardFocus();
        return;
    }

    const auto store = [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this), name] (bool replace) {
        if (safeThis == nullptr)
            return;

        if (safeThis->processor.getSoundKeeper().storeInLibrary (name, replace).wasOk())
        {
            safeThis->nameBox.setText (safeThis->processor.getSoundKeeper().getName(), false);
            safeThis->refresh();
        }
    };

    const auto target = getLibrary().fileFor (name);

    if (target.exists())
        askUser (SoundFile::nameOf (target) + " is already in the library. Replace it with the current sound?", "Replace",
                 [store] { store (true); });
    else
        store (false);
}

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

    const auto entry = *selected;
    const auto safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this);

    const auto finish = [safeThis, entry] (const juce::Result& result) {
        if (safeThis == nullptr)
            return;

        // The deleted sound's name goes from the box with it.
        if (result.wasOk() && safeThis->nameBox.getText() == (entry.dumpsInFile > 1 ? SoundFile::nameOf (entry.file) : entry.name))
            safeThis->nameBox.setText (safeThis->processor.getSoundKeeper().getName(), false);

        safeThis->refresh();
    };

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
    const auto proposed = getLibrary().getFolder().getChildFile (SoundFile::fileNameFor (keeper.getName()));

    chooser = std::make_unique<juce::FileChooser> ("Save the sound", proposed, fileFilter);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this)] (const juce::FileChooser& fc) {
                              if (safeThis != nullptr && fc.getResult() != juce::File())
                              {
                                  safeThis->processor.getSoundKeeper().saveFile (fc.getResult());
                                  safeThis->refresh();
                              }
                          });
}

void LibraryPanelComponent::chooseFolder()
{
    chooser = std::make_unique<juce::FileChooser> ("Choose the library's folder", getLibrary().getFolder());
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [safeThis = juce::Component::SafePointer<LibraryPanelComponent> (this)] (const juce::FileChooser& fc) {
                              if (safeThis != nullptr && fc.getResult().isDirectory())
                              {
                                  safeThis->processor.getSoundKeeper().setLibraryFolder (fc.getResult());
                                  safeThis->list.deselectAllRows();
                                  safeThis->refresh();
                              }
                          });
}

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

} // namespace orvane
