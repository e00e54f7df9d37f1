#include "support/EditorFixture.h"

#include "editor/panels/LibraryPanelComponent.h"
#include "sounds/SoundFile.h"

using namespace orvane;

namespace
{
    using Editor = OrvaneControlAudioProcessorEditor;
    using Bytes = std::vector<juce::uint8>;

    juce::File fixture (const char* name)
    {
        return juce::File (ORVANE_TEST_FIXTURES).getChildFile (name);
    }


    class LibraryPanel : public EditorFixture
    {
    protected:
        LibraryPanel()
        {
            folder.createDirectory();
            keeper().setLibraryFolder (folder);
            openInstrument();
        }

        ~LibraryPanel() override
        {
            destroyEditor();
            folder.getParentDirectory().deleteRecursively();
        }

        SoundKeeper& keeper() { return processor->getSoundKeeper(); }

        /** A sound that differs from the default in one value, written to the library. */
        Bytes addSound (const juce::String& name, const juce::String& id, float value)
        {
            const auto defaults = processor->getCurrentSoundBytes();
            const auto before = get (id);
            set (id, value);
            auto bytes = processor->getCurrentSoundBytes();
            set (id, before);
            EXPECT_EQ (processor->getCurrentSoundBytes(), defaults);
            EXPECT_TRUE (SoundFile::write (folder.getChildFile (name + ".syx"), bytes).wasOk());
            return bytes;
        }

        Editor& createEditorWithLibrary()
        {
            state().setProperty (Sections::property, 0x201, nullptr);   // MAIN and LIBRARY
            auto& e = createEditor();
            EXPECT_TRUE (flushMessageQueue());
            return e;
        }

        LibraryPanelComponent& panel() { return *editor->getLibraryPanel(); }

        juce::StringArray shownNames()
        {
            juce::StringArray names;
            const auto& entries = keeper().getLibrary().getEntries();

            for (auto index : panel().getShownEntries())
                names.add (entries[index].name);

            return names;
        }

        void type (juce::TextEditor& box, const juce::String& text)
        {
            for (auto c : text)
                box.keyPressed (juce::KeyPress (c, {}, c));

            ASSERT_TRUE (flushMessageQueue());   // the box tells of changes asynchronously
        }

        void clickRow (int row)
        {
            auto& list = panel().getList();
            auto* rowComponent = list.getComponentAt (juce::Point<int> (20, row * 18 + 9));
            ASSERT_NE (rowComponent, nullptr);
            ASSERT_EQ (list.getRowNumberOfComponent (rowComponent), row);
            const juce::Point<float> centre (20.0f, 9.0f);
            rowComponent->mouseDown (sectiontests::mouseAt (*rowComponent, centre));
            rowComponent->mouseUp (sectiontests::mouseAt (*rowComponent, centre));
        }

        /** A double-click on a row, as the mouse delivers it: a click, then its second press. */
        void doubleClickRow (int row)
        {
            clickRow (row);
            auto& list = panel().getList();
            auto* rowComponent = list.getComponentAt (juce::Point<int> (20, row * 18 + 9));
            ASSERT_NE (rowComponent, nullptr);
            const juce::Point<float> centre (20.0f, 9.0f);
            rowComponent->mouseDoubleClick (sectiontests::mouseAt (*rowComponent, centre, juce::ModifierKeys::leftButtonModifier, 2));
        }

        /** Answers every question of the panel with yes, and keeps what was asked. */
        void answerYes()
        {
            panel().askUser = [this] (const juce::String& question, const juce::String&, std::function<void()> action) {
                questions.add (question);
                action();
            };
        }

        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("orvane-library-" + juce::Uuid().toString())
                                .getChildFile ("Sounds");
        juce::StringArray questions;
    };
}

TEST_F (LibraryPanel, WithLibraryOffTheLayoutIsPixelForPixelWhatItWas)
{
    // Renders of the editor with LIBRARY off, on a 1920 display, with no devices open (made by
    // orvane-snapshot --mask, and retaken only when the look changes on purpose).
    processor->setDirectMidiInput ({});
    processor->setDirectMidiOutput ({});

    for (const auto& [sections, name] : { std::pair { 0x101, "layout-main-config.png" }, std::pair { 0x1ff, "layout-nine-sections.png" } })
    {
        SCOPED_TRACE (name);
        const auto before = juce::ImageFileFormat::loadFrom (fixture (name));
        ASSERT_TRUE (before.isValid());

        state().setProperty (Sections::property, sections, nullptr);
        auto& e = createEditor (1920);
        ASSERT_TRUE (flushMessageQueue());
        const auto now = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);

        ASSERT_EQ (now.getBounds(), before.getBounds());

        // Everything under the top bar: the panels, where they were and as they were drawn.
        const auto topBarBottom = EditorLayout::topAreaHeightFor (now.getWidth());
        auto differing = 0;

        for (int y = topBarBottom; y < now.getHeight(); ++y)
            for (int x = 0; x < now.getWidth(); ++x)
                if (now.getPixelAt (x, y) != before.getPixelAt (x, y))
                    ++differing;

        EXPECT_EQ (differing, 0);
    }
}

TEST_F (LibraryPanel, ShowsTheFolderFiltersAsOneTypesSelectsWithAClickAndLoadsWithADoubleClick)
{
    addSound ("Warm Pad", "algorithm", 3.0f);
    const auto bass = addSound ("Deep Bass", "feedback", 40.0f);
    addSound ("Pad of Glass", "fat", 7.0f);
    addSound ("Lead", "glide", 5.0f);

    auto& e = createEditorWithLibrary();
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().getBounds().getWidth(), 460);
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Deep Bass", "Lead", "Pad of Glass", "Warm Pad" }));

    type (panel().getSearchBox(), "pAD");
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Pad of Glass", "Warm Pad" }));
    EXPECT_EQ (panel().getList().getListBoxModel()->getNumRows(), 2);

    // rows with names are drawn; the rows below them are empty
    const auto image = sectiontests::render (panel().getList());
    const auto rowHasText = [&image] (int row) {
        for (int y = row * 18 + 3; y < row * 18 + 15; ++y)
            for (int x = 8; x < 120; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                    return true;
        return false;
    };
    EXPECT_TRUE (rowHasText (0));
    EXPECT_TRUE (rowHasText (1));
    EXPECT_FALSE (rowHasText (2));

    // a new file from outside shows once the panel has looked again, if it matches
    addSound ("Pad Three", "volume", 80.0f);
    addSound ("Organ", "volume", 70.0f);
    EXPECT_TRUE (dispatchUntil ([this] { return shownNames().size() == 3; }));
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Pad of Glass", "Pad Three", "Warm Pad" }));

    panel().getSearchBox().clear();
    type (panel().getSearchBox(), "bass");
    ASSERT_EQ (shownNames(), juce::StringArray ({ "Deep Bass" }));

    // a click selects the sound (and offers its name to rename it), and loads nothing
    settle();
    instrument->clearReceivedMessages();
    const auto before = processor->getCurrentSoundBytes();
    clickRow (0);
    settle();
    EXPECT_EQ (panel().getList().getSelectedRow(), 0);
    EXPECT_EQ (panel().getNameBox().getText(), "Deep Bass");
    EXPECT_EQ (processor->getCurrentSoundBytes(), before);
    EXPECT_TRUE (sentBytes().empty());

    // a double-click loads the sound, sends it as one dump and names it in the top bar
    doubleClickRow (0);
    settle();
    EXPECT_EQ (processor->getCurrentSoundBytes(), bass);
    EXPECT_EQ (sentBytes(), std::vector<Bytes> { bass });
    e.updateTopBar();
    EXPECT_EQ (e.getSoundName().getText(), "Deep Bass");
    EXPECT_EQ (panel().getNameBox().getText(), "Deep Bass");

    set ("glide", 3.0f);
    e.updateTopBar();
    EXPECT_EQ (e.getSoundName().getText(), "Deep Bass *");

    // Return loads the selected sound too
    panel().getSearchBox().setText ({}, true);
    ASSERT_TRUE (flushMessageQueue());
    ASSERT_EQ (shownNames()[1], "Lead");
    panel().getList().selectRow (1);
    panel().getList().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (keeper().getName(), "Lead");
}

TEST_F (LibraryPanel, TheCurrentSoundsNameFollowsRenamesDeletesAndReceivedSounds)
{
    addSound ("Bell", "algorithm", 3.0f);
    addSound ("Reed", "feedback", 5.0f);
    auto& e = createEditorWithLibrary();
    answerYes();
    const ScopedHome home (folder.getSiblingFile ("home"));   // no trash: deleted for good, when asked

    doubleClickRow (0);
    EXPECT_EQ (keeper().getName(), "Bell");

    // renamed in the library: the sound on screen is called by its new name, and still marked
    panel().getNameBox().clear();
    type (panel().getNameBox(), "Glass Bell");
    clickButton (panel().getRenameButton());
    EXPECT_EQ (keeper().getName(), "Glass Bell");
    e.updateTopBar();
    EXPECT_EQ (e.getSoundName().getText(), "Glass Bell");
    EXPECT_EQ (keeper().getFile(), folder.getChildFile ("Glass Bell.syx"));

    // deleted: it has no name any more, and the name box does not offer it
    panel().getList().selectRow (0);
    clickButton (panel().getDeleteButton());
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Reed" }));
    e.updateTopBar();
    EXPECT_EQ (e.getSoundName().getText(), "Untitled");
    EXPECT_EQ (panel().getNameBox().getText(), juce::String());

    // a sound from the instrument is named so, and no library sound is marked as current
    doubleClickRow (0);
    EXPECT_EQ (keeper().getName(), "Reed");
    instrument->sendPatchDump();
    instrument->waitUntilSent();
    applyIncoming();
    e.updateTopBar();
    EXPECT_EQ (e.getSoundName().getText(), SoundKeeper::receivedName);
    EXPECT_EQ (keeper().getFile(), juce::File());
}

TEST_F (LibraryPanel, UndoAndRedoOfALoadTakeTheNameTheMarkAndTheNameBoxWithThem)
{
    addSound ("Bell", "algorithm", 3.0f);
    addSound ("Reed", "feedback", 5.0f);
    auto& e = createEditorWithLibrary();

    doubleClickRow (0);
    doubleClickRow (1);
    e.updateTopBar();
    ASSERT_EQ (e.getSoundName().getText(), "Reed");

    const auto shown = [&] {
        EXPECT_TRUE (flushMessageQueue());
        e.updateTopBar();
        return std::make_pair (e.getSoundName().getText(), panel().getNameBox().getText());
    };

    ASSERT_TRUE (processor->getEditHistory().undo());
    EXPECT_EQ (shown(), std::make_pair (juce::String ("Bell"), juce::String ("Bell")));
    EXPECT_EQ (keeper().getFile(), folder.getChildFile ("Bell.syx"));   // the library marks Bell
    ASSERT_TRUE (processor->getEditHistory().undo());
    EXPECT_EQ (shown(), std::make_pair (juce::String ("Untitled"), juce::String()));
    ASSERT_TRUE (processor->getEditHistory().redo());
    ASSERT_TRUE (processor->getEditHistory().redo());
    EXPECT_EQ (shown(), std::make_pair (juce::String ("Reed"), juce::String ("Reed")));
}

TEST_F (LibraryPanel, StoreRenameAndDeleteThroughTheButtons)
{
    addSound ("Bell", "algorithm", 3.0f);
    auto& e = createEditorWithLibrary();
    answerYes();

    // STORE under a typed name
    set ("feedback", 12.0f);
    type (panel().getNameBox(), "Soft Bell");
    clickButton (panel().getStoreButton());
    EXPECT_TRUE (folder.getChildFile ("Soft Bell.syx").existsAsFile());
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Bell", "Soft Bell" }));
    EXPECT_TRUE (questions.isEmpty());
    e.updateTopBar();
    EXPECT_EQ (e.getSoundName().getText(), "Soft Bell");

    // STORE again under a name that is taken asks before replacing
    set ("feedback", 13.0f);
    clickButton (panel().getStoreButton());
    ASSERT_EQ (questions.size(), 1);
    EXPECT_TRUE (questions[0].contains ("Soft Bell is already in the library")) << questions[0];
    juce::MemoryBlock stored;
    folder.getChildFile ("Soft Bell.syx").loadFileAsData (stored);
    EXPECT_EQ (Bytes (static_cast<const juce::uint8*> (stored.getData()), static_cast<const juce::uint8*> (stored.getData()) + stored.getSize()),
               processor->getCurrentSoundBytes());

    // RENAME the selected sound to the typed name
    clickRow (0);
    EXPECT_EQ (panel().getNameBox().getText(), "Bell");
    panel().getNameBox().clear();
    type (panel().getNameBox(), "Big: Bell?");
    clickButton (panel().getRenameButton());
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Big Bell", "Soft Bell" }));
    EXPECT_FALSE (folder.getChildFile ("Bell.syx").exists());

    // DELETE the selected sound; with no trash in this home it asks before deleting for good
    const ScopedHome home (folder.getSiblingFile ("home"));
    panel().getList().selectRow (1);
    clickButton (panel().getDeleteButton());
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Big Bell" }));
    EXPECT_TRUE (questions[questions.size() - 1].contains ("Delete it for good"));

    // nothing selected: said on the status line, nothing happens
    panel().getList().deselectAllRows();
    clickButton (panel().getDeleteButton());
    EXPECT_EQ (processor->getLinkStatusText(), "Select a sound to delete it");
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Big Bell" }));
}

TEST_F (LibraryPanel, ADroppedFileLoadsAndABComparesWithIt)
{
    const auto bell = addSound ("Bell", "algorithm", 3.0f);
    auto& e = createEditor();
    EXPECT_FALSE (e.getCompareButton().isEnabled());

    const auto text = folder.getChildFile ("notes.txt");
    EXPECT_TRUE (e.isInterestedInFileDrag ({ folder.getChildFile ("Bell.syx").getFullPathName() }));
    EXPECT_TRUE (e.isInterestedInFileDrag ({ text.getFullPathName(), folder.getChildFile ("x.SYX").getFullPathName() }));
    EXPECT_FALSE (e.isInterestedInFileDrag ({ text.getFullPathName(), "relative.syx" }));

    e.filesDropped ({ text.getFullPathName(), folder.getChildFile ("Bell.syx").getFullPathName() }, 10, 10);
    EXPECT_EQ (processor->getCurrentSoundBytes(), bell);
    e.updateTopBar();
    EXPECT_EQ (e.getSoundName().getText(), "Bell");
    EXPECT_TRUE (e.getCompareButton().isEnabled());

    set ("glide", 9.0f);
    const auto edited = processor->getCurrentSoundBytes();
    clickButton (e.getCompareButton());
    EXPECT_EQ (processor->getCurrentSoundBytes(), bell);
    e.updateTopBar();
    EXPECT_TRUE (e.getCompareButton().getToggleState());
    clickButton (e.getCompareButton());
    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);

    // a file with no sound changes nothing and says so
    ASSERT_TRUE (text.replaceWithText ("hello"));
    const auto junk = folder.getChildFile ("junk.syx");
    ASSERT_TRUE (junk.replaceWithText ("hello"));
    e.filesDropped ({ junk.getFullPathName() }, 10, 10);
    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);
    e.updateTopBar();
    EXPECT_EQ (e.getStatusLine().getText(), "junk.syx holds no Orvane sound");
}
