/*
 * Drives the sound library through the editor: auditioning, filtering and sorting, similar sounds
 * and duplicates, import and export, the map, and the list of nearest sounds. The fixture writes
 * sound files to a temporary folder, points the processor's library at it and opens a test
 * instrument. Sounds are added before createPanel(), which builds the editor and refreshes the
 * panel. The tests then send mouse, key and menu events and compare the library, the files, the
 * processor's current sound and what the instrument received. Work that finishes later is waited
 * for by flushing messages, settling or advancing the test clock.
 */
#include "support/EditorFixture.h"
#include "support/LibrarySounds.h"

#include "editor/panels/ExplorePanelComponent.h"
#include "editor/panels/LibraryMapComponent.h"
#include "editor/panels/LibraryPanelComponent.h"
#include "sounds/SoundCategories.h"
#include "sounds/SoundFile.h"

using namespace orvane;

namespace
{
/** The menu item of this text (in sub-menus too), run as a click on it would. */
bool chooseMenuItem (const juce::PopupMenu& menu, const juce::String& text)
{
    // The iterator also enters sub-menus, and the first match wins. An item that merely opens a
    // sub-menu is passed over, so a sub-menu may have the same text as an item inside it.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.text == text && item.subMenu == nullptr)
        {
            // A disabled item, or one without an action, counts as a failure, since a user could
            // not run it either.
            if (! item.isEnabled || ! item.action)
                return false;

            // The action is called directly, so no menu has to be on screen. Flushing afterwards
            // lets the updates it posted reach the components before the caller checks them.
            item.action();
            return flushMessageQueue();
        }
    }

    return false;
}

// Lists the choices in menu order, leaving out section headers and the items that open a sub-menu.
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().subMenu == nullptr && ! it.getItem().isSectionHeader)
            texts.add (it.getItem().text);

    return texts;
}

/** A key pressed while a component has the focus, as the window delivers it: to the component,
        then to each of its parents until one takes it. */
bool pressKey (juce::Component& focused, const juce::KeyPress& key)
{
    // The result matters as much as the effect: false means that neither the component nor a
    // parent took the key, which is how a test sees that Escape had nothing to do.
    for (auto* c = &focused; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            return true;

    return false;
}

// The indices are positions in getEntries(), so they have to come from the same library in its
// present state.
juce::StringArray namesOf (const SoundLibrary& library, const std::vector<size_t>& indices)
{
    juce::StringArray names;

    for (const auto i : indices)
        names.add (library.getEntries()[i].name);

    return names;
}

// Bytes that do not parse as a dump give default features, so the comparison in the test decides
// instead of an access to an empty optional.
SoundContent::Features featuresOfBytes (const std::vector<juce::uint8>& bytes)
{
    const auto dump = InstrumentDump::parse (bytes.data(), (int) bytes.size());
    return dump.has_value() ? SoundContent::get().featuresOf (*dump) : SoundContent::Features {};
}

class Librarian : public EditorFixture
{
protected:
    // createDirectory() also makes the unique parent directory. The library gets its folder before
    // a test can create the editor.
    Librarian()
    {
        folder.createDirectory();
        processor->getSoundKeeper().setLibraryFolder (folder);
        openInstrument();
    }

    // The editor goes first, while the files it shows still exist. Removing the parent directory
    // also clears what tests put beside the library folder, such as "Collection", "Out" and
    // "home".
    ~Librarian() override
    {
        destroyEditor();
        folder.getParentDirectory().deleteRecursively();
    }

    SoundLibrary& library() { return processor->getSoundKeeper().getLibrary(); }

    /** Sounds written to the library; their features, by name. */
    void addSounds (const std::vector<std::pair<juce::String, LibrarySounds::Values>>& sounds)
    {
        for (const auto& [name, values] : sounds)
        {
            // The features are taken from the very dump that was written, so a test can compare
            // them with currentFeatures() after a load. The map is keyed by name, so names must be
            // unique within a test.
            const auto dump = LibrarySounds::dumpOf (values);
            ASSERT_TRUE (LibrarySounds::write (folder.getChildFile (name + ".syx"), { dump }));
            written[name] = SoundContent::get().featuresOf (dump);
        }
    }

    // A fixed seed makes the sounds repeatable. Values are drawn in the order of the names, so
    // inserting a name changes the sounds of those after it.
    void addRandomSounds (const juce::StringArray& names, int seed)
    {
        juce::Random random (seed);
        std::vector<std::pair<juce::String, LibrarySounds::Values>> sounds;

        for (const auto& name : names)
            sounds.emplace_back (name, LibrarySounds::randomValues (random));

        addSounds (sounds);
    }

    // Sounds should be in the folder before this is called. The sections are chosen in the state
    // before the editor is created, so the library panel is there from the start; 0x601 sets bits
    // 0, 9 and 10, one for each of the three sections.
    LibraryPanelComponent& createPanel()
    {
        state().setProperty (Sections::property, 0x601, nullptr);   // MAIN, LIBRARY and EXPLORE
        createEditor();
        EXPECT_TRUE (flushMessageQueue());
        auto& p = *editor->getLibraryPanel();
        p.refresh();
        return p;
    }

    LibraryPanelComponent& panel() { return *editor->getLibraryPanel(); }

    // The panel holds indices into the library's entries, in display order, so a position in this
    // list is also a row number.
    juce::StringArray shownNames()
    {
        juce::StringArray names;

        for (auto index : panel().getShownEntries())
            names.add (library().getEntries()[index].name);

        return names;
    }

    // Gives -1 for a sound that is not shown. Filters, sorting and hiding move the rows, so tests
    // ask again before each use instead of keeping a number.
    int rowOf (const juce::String& name) { return shownNames().indexOf (name); }

    // Clicks a row through its real component, at a point worked out from the row height and the
    // scroll position. With 18-pixel rows and a list scrolled by 20, row 3 would be hit at 3 * 18
    // + 9 - 20 = 43.
    void clickRow (int row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& list = panel().getList();
        ASSERT_GE (row, 0);
        // A list box has components for the rows in view, so the row must be scrolled in before it
        // can be looked up.
        list.scrollToEnsureRowIsOnscreen (row);
        const auto y = row * list.getRowHeight() + list.getRowHeight() / 2 - list.getViewport()->getViewPositionY();
        auto* rowComponent = list.getComponentAt (juce::Point<int> (20, y));
        ASSERT_NE (rowComponent, nullptr);
        // Row components are reused while scrolling; this makes sure the one found stands for the
        // wanted row.
        ASSERT_EQ (list.getRowNumberOfComponent (rowComponent), row);
        const juce::Point<float> centre (20.0f, 9.0f);
        rowComponent->mouseDown (sectiontests::mouseAt (*rowComponent, centre, mods));
        rowComponent->mouseUp (sectiontests::mouseAt (*rowComponent, centre, mods));
        ASSERT_TRUE (flushMessageQueue());
    }

    // Features rather than bytes, because a sound loaded from the library is compared by content
    // with the one that was written.
    SoundContent::Features currentFeatures() { return featuresOfBytes (processor->getCurrentSoundBytes()); }

    // The random part keeps test runs apart. "Sounds" lies one level down so that a test can place
    // other directories beside it without the library seeing them.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("orvane-librarian-" + juce::Uuid().toString())
                            .getChildFile ("Sounds");
    std::map<juce::String, SoundContent::Features> written;
};
}

TEST_F (Librarian, AuditionPlaysASoundAndASecondClickEscapeOrABGoesBackToTheEditedOne)
{
    addRandomSounds ({ "Glass Bells", "Deep Bass", "Warm Pad" }, 1);
    auto& p = createPanel();
    auto& testNote = processor->getTestNote();
    // A test note after each load lets the test count notes; at 100 ms it is over well within the
    // 200 ms the clock is advanced later.
    testNote.setPlayingAfterLoad (true);
    testNote.setLengthMs (100);

    // Two edits make the current sound differ from its stored state. The bytes taken after
    // settling are what each way back has to restore exactly.
    set ("glide", 9.0f);
    set ("op1_level", 40.0f);
    settle();
    const auto edited = processor->getCurrentSoundBytes();
    const auto editedName = processor->getSoundKeeper().getDisplayName();
    ASSERT_TRUE (processor->getSoundKeeper().isEdited());

    // Off (as it starts): a click only selects.
    EXPECT_FALSE (p.getAuditionButton().getToggleState());
    clickRow (rowOf ("Deep Bass"));
    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);
    EXPECT_EQ (p.getNameBox().getText(), "Deep Bass");

    click (p.getAuditionButton());
    ASSERT_TRUE (p.getAuditionButton().getToggleState());

    // Each way back, after one or two sounds auditioned.
    const std::vector<std::pair<const char*, std::function<void()>>> waysBack {
        { "a second click", [&] { clickRow (rowOf ("Warm Pad")); } },
        { "Escape", [&] { EXPECT_TRUE (pressKey (p.getList(), juce::KeyPress (juce::KeyPress::escapeKey))); } },
        { "A/B", [&] {
             // The top bar is brought up to date first, so that the compare button knows of the
             // audition before it is clicked.
             editor->updateTopBar();
             click (editor->getCompareButton());
         } },
    };

    for (const auto& [way, goBack] : waysBack)
    {
        SCOPED_TRACE (way);
        // The counters keep running over the passes, so each pass compares with its own starting
        // values.
        const auto dumps = instrument->getNumDumpsReceived();
        const auto notes = instrument->getNumNotesPlayed();

        // Two auditions in a row show that going back leads to the edited sound and not to the one
        // auditioned before.
        clickRow (rowOf ("Deep Bass"));
        clickRow (rowOf ("Warm Pad"));
        settle();
        EXPECT_EQ (currentFeatures(), written["Warm Pad"]);
        EXPECT_TRUE (screenEqualsInstrument (*this));
        EXPECT_EQ (instrument->getNumDumpsReceived(), dumps + 2);   // each sound as one dump
        EXPECT_TRUE (processor->isAuditioning());
        EXPECT_EQ (processor->getSoundKeeper().getDisplayName(), "Warm Pad");
        ASSERT_TRUE (dispatchUntil ([&] { return instrument->getNumNotesPlayed() > notes; }));   // the test note after it
        advanceClock (200);

        goBack();
        settle();
        EXPECT_EQ (processor->getCurrentSoundBytes(), edited);
        EXPECT_TRUE (screenEqualsInstrument (*this));
        EXPECT_EQ (processor->getSoundKeeper().getDisplayName(), editedName);
        EXPECT_FALSE (processor->isAuditioning());
        // The note must be released before the next pass starts counting. Each try moves the clock
        // by 50 ms and waits for the output to be written, so that a due note-off can reach the
        // instrument.
        EXPECT_TRUE (dispatchUntil ([&] {
            advanceClock (50);
            waitUntilWritten();
            return instrument->getNumHeldNotes() == 0 && ! testNote.isWaitingToPlay();
        }));
    }

    // An edit of the auditioned sound makes it the one being edited: nothing to go back to,
    // but undo still reaches the earlier one.
    clickRow (rowOf ("Glass Bells"));
    set ("feedback", 3.0f);
    EXPECT_FALSE (processor->isAuditioning());
    // Nobody takes the key now, because the edit has ended the audition.
    EXPECT_FALSE (pressKey (p.getList(), juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (processor->getCurrentSoundBytes(), edited);

    // The number of undo steps is left open: the loop stops once the edited sound is back, and the
    // limit of 8 keeps a failure from looping forever.
    for (int i = 0; i < 8 && processor->getCurrentSoundBytes() != edited; ++i)
        processor->getEditHistory().undo();

    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);

    // The played sounds were noted as played.
    EXPECT_GT (library().findById (library().getEntries()[(size_t) p.getShownEntries()[(size_t) rowOf ("Warm Pad")]].id)->played, 0);
}

TEST_F (Librarian, FiltersSortsAndTheRowMenuSayWhatAMusicianWants)
{
    // The names are in alphabetical order, which is also the order the list shows before a sort is
    // chosen.
    addRandomSounds ({ "Acid Bass", "Glass Bells", "Sync Lead", "Warm Pad", "Zither" }, 2);
    auto& p = createPanel();
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Acid Bass", "Glass Bells", "Sync Lead", "Warm Pad", "Zither" }));
    EXPECT_EQ (p.getCountText().getText(), "5 sounds");

    // Categories suggested by the names, and filtered by the box.
    p.getCategoryBox().setText ("Bell");
    // The combo box reports its change through a message, so the list is not filtered until the
    // queue has run.
    ASSERT_TRUE (flushMessageQueue());
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Glass Bells" }));
    EXPECT_EQ (p.getCountText().getText(), "1 of 5 sounds");
    // Back to the unfiltered list; rowOf() would give -1 for the sounds that the category leaves
    // out.
    p.getCategoryBox().setSelectedId (1);
    ASSERT_TRUE (flushMessageQueue());

    // The row menu: favourite, rating, category, tags, hidden.
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (rowOf ("Zither")), "Favourite"));
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (rowOf ("Zither")), "Pluck"));
    // The item text repeats one character per point of the rating, so the number of repeats, 4
    // here and 2 below, is the rating expected further down.
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (rowOf ("Sync Lead")), juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x98\x85"), 4)));
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (rowOf ("Acid Bass")), juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x98\x85"), 2)));

    juce::String asked;
    // Stands in for the text dialog: it records the question and answers at once. The answer has
    // stray spaces and the same tag in two spellings, and is stored as "303" and "live", trimmed,
    // sorted and without the repeat.
    p.askText = [&asked] (const juce::String& question, const juce::String&, std::function<void (const juce::String&)> action) {
        asked = question;
        action ("Live, 303 ,live");
    };
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (rowOf ("Acid Bass")), juce::CharPointer_UTF8 ("Tags\xe2\x80\xa6")));
    EXPECT_TRUE (asked.contains ("Acid Bass"));

    // Looks the sound up afresh and returns a copy. An unknown name gives a default entry, so the
    // checks on it fail without a crash.
    const auto entry = [this] (const juce::String& name) {
        for (const auto& e : library().getEntries())
            if (e.name == name)
                return e;

        return SoundLibrary::Entry {};
    };

    EXPECT_TRUE (entry ("Zither").favourite);
    EXPECT_EQ (entry ("Zither").category, "Pluck");
    EXPECT_EQ (entry ("Sync Lead").rating, 4);
    EXPECT_EQ (entry ("Acid Bass").tags, juce::StringArray ({ "303", "live" }));

    click (p.getFavouritesButton());
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Zither" }));
    // A second click releases the filter, so the rating sort below sees the five sounds again.
    click (p.getFavouritesButton());

    p.getSortBox().setText ("Rating");
    ASSERT_TRUE (flushMessageQueue());
    // Highest rating first (4, then 2); the unrated sounds follow in order of name.
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Sync Lead", "Acid Bass", "Glass Bells", "Warm Pad", "Zither" }));
    // The limit is inclusive: "Acid Bass", rated exactly 2, stays and the unrated sounds go.
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (0), juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x98\x85"), 2) + " and more"));
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Sync Lead", "Acid Bass" }));
    EXPECT_EQ (p.getCountText().getText(), "2 of 5 sounds");
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (0), "Any rating"));

    // The search finds tags; a tag from the menu narrows the list.
    for (auto c : juce::String ("303"))
        p.getSearchBox().keyPressed (juce::KeyPress (c, {}, c));
    ASSERT_TRUE (flushMessageQueue());
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Acid Bass" }));
    // Clearing is followed by an explicit rebuild of the list, so the next menu does not depend on
    // a change message from the search box.
    p.getSearchBox().clear();
    p.showMatches();
    // The tag item works as a switch: choosing it narrows the list, and choosing it again below
    // brings back the five sounds.
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (0), "live"));
    EXPECT_EQ (shownNames(), juce::StringArray ({ "Acid Bass" }));
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (0), "live"));
    EXPECT_EQ (shownNames().size(), 5);

    // Hidden: gone from the list until asked for, kept in the index and the folder.
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (rowOf ("Warm Pad")), "Hide it"));
    EXPECT_EQ (rowOf ("Warm Pad"), -1);
    EXPECT_TRUE (folder.getChildFile ("Warm Pad.syx").existsAsFile());
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (0), "Show hidden sounds"));
    EXPECT_NE (rowOf ("Warm Pad"), -1);

    // What was said is there at the next start (another editor, another library object).
    destroyEditor();
    SoundLibrary again;
    again.setFolder (folder);
    again.refresh();
    // The default filter leaves hidden sounds out, so the missing "Warm Pad" proves that its
    // hidden mark was stored and not just held by the first library. Showing hidden sounds was a
    // choice of the panel and does not carry over.
    EXPECT_EQ (namesOf (again, again.find (SoundLibrary::Filter {})), juce::StringArray ({ "Acid Bass", "Glass Bells", "Sync Lead", "Zither" }));
}

TEST_F (Librarian, SimilarSoundsAndDuplicatesAreAClickAway)
{
    juce::Random random (3);
    const auto bass = LibrarySounds::randomValues (random);
    auto bassCopy = bass;
    bassCopy["midi_thru"] = 1.0f;   // the setup differs: still the same sound
    // The draws share one random sequence, so the order of these entries decides their values.
    // "Far Away" and "Farther" are independent of the bass and take no part in the checks on the
    // two nearest places.
    addSounds ({ { "Deep Bass", bass },
                 { "Deep Bass copy", bassCopy },
                 { "Deep Bass nudged", LibrarySounds::nudged (bass, random) },
                 { "Far Away", LibrarySounds::randomValues (random) },
                 { "Farther", LibrarySounds::randomValues (random) } });
    auto& p = createPanel();

    // Similar to the selected sound: the copy first (nothing differs), then the nudged one.
    clickRow (rowOf ("Deep Bass"));
    click (p.getSimilarButton());
    EXPECT_EQ (p.getListMode(), LibraryPanelComponent::ListMode::similar);
    ASSERT_GE (shownNames().size(), 2);
    EXPECT_EQ (shownNames()[0], "Deep Bass copy");
    EXPECT_EQ (shownNames()[1], "Deep Bass nudged");
    // The selected sound is the reference and is not listed as its own neighbour.
    EXPECT_FALSE (shownNames().contains ("Deep Bass"));
    EXPECT_TRUE (p.getCountText().getText().contains ("nearest to Deep Bass"));
    // Outside an audition, Escape leaves the list of similar sounds and returns to the whole
    // library.
    EXPECT_TRUE (pressKey (p.getList(), juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (p.getListMode(), LibraryPanelComponent::ListMode::library);

    // With nothing selected: similar to the current sound.
    p.getList().deselectAllRows();
    // The current sound is the reference here, not a library entry, so its own entry is not left
    // out and comes first.
    processor->getSoundKeeper().loadFromLibrary (library().getEntries()[(size_t) p.getShownEntries()[(size_t) rowOf ("Far Away")]]);
    p.showSimilar();
    EXPECT_EQ (shownNames()[0], "Far Away");
    EXPECT_TRUE (p.getCountText().getText().contains ("the current sound"));

    // Duplicates: by content, whatever the name and setup; keep one.
    p.showDuplicates();
    // The nudged sound is near but not equal in content, so it does not belong to the group.
    EXPECT_EQ (shownNames().joinIntoString (", "), "Deep Bass, Deep Bass copy");
    juce::StringArray questions;
    // Agrees to each question at once and records it, which lets the test check that removing the
    // copies asks just once.
    p.askUser = [&questions] (const juce::String& question, const juce::String&, std::function<void()> action) {
        questions.add (question);
        action();
    };
    const ScopedHome home (folder.getParentDirectory().getChildFile ("home"));   // no trash: the copy is deleted
    EXPECT_TRUE (chooseMenuItem (p.makeMenuFor (rowOf ("Deep Bass")), "Keep this one, remove its copies"));
    EXPECT_EQ (questions.size(), 1);
    // With one sound of the pair left there is no group any more, so the list of duplicates
    // becomes empty without another call.
    EXPECT_TRUE (shownNames().isEmpty());
    EXPECT_EQ (p.getCountText().getText(), "no duplicates (Esc: all)");
    EXPECT_FALSE (folder.getChildFile ("Deep Bass copy.syx").exists());
    EXPECT_TRUE (folder.getChildFile ("Deep Bass.syx").existsAsFile());
}

TEST_F (Librarian, ImportRunsBesideTheEditorAndExportWritesTheSelection)
{
    addRandomSounds ({ "Mine" }, 4);
    const auto outside = folder.getParentDirectory().getChildFile ("Collection");
    juce::Random random (5);
    std::vector<InstrumentDump> bank;

    // The bank holds 30 different sounds; with the repeated first one it has 31 dumps, which gives
    // "30 sounds came in" and "1 was already there".
    for (int i = 0; i < 30; ++i)
        bank.push_back (LibrarySounds::dumpOf (LibrarySounds::randomValues (random)));

    bank.push_back (bank.front());   // twice in the bank
    ASSERT_TRUE (LibrarySounds::write (outside.getChildFile ("Factory.syx"), bank));
    // An unreadable file among the good ones has to be named in the report without stopping the
    // import.
    ASSERT_TRUE (outside.getChildFile ("Broken.syx").replaceWithText ("broken"));
    auto& p = createPanel();

    p.importFiles ({ outside });
    // The button is still disabled after importFiles() has returned, which shows that the import
    // goes on in the background. The wait below keeps messages running and gives up after 30
    // seconds.
    EXPECT_FALSE (p.getImportButton().isEnabled());
    ASSERT_TRUE (dispatchUntil ([&p] { return ! p.isImporting(); }, 30000));
    EXPECT_TRUE (p.getImportButton().isEnabled());
    editor->updateTopBar();
    const auto said = editor->getStatusLine().getText();
    EXPECT_TRUE (said.contains ("30 sounds came in")) << said;
    EXPECT_TRUE (said.contains ("1 was already there")) << said;
    EXPECT_TRUE (said.contains ("Broken.syx")) << said;
    // The 30 imported sounds and "Mine".
    EXPECT_EQ (shownNames().size(), 31);
    EXPECT_EQ (p.getCountText().getText(), "31 sounds");

    // Two sounds picked, exported as a bank and as single files.
    clickRow (rowOf ("Factory 2"));
    // Ctrl adds the row to the selection instead of replacing it.
    clickRow (rowOf ("Factory 5"), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    ASSERT_EQ (p.getList().getNumSelectedRows(), 2);
    const auto out = folder.getParentDirectory().getChildFile ("Out");
    // True writes the selection into one bank file; false, further down, takes the path as a
    // directory and writes one file per sound.
    p.exportSelected (out.getChildFile ("Picked.syx"), true);
    const auto contents = SoundFile::read (out.getChildFile ("Picked.syx"));
    ASSERT_EQ (contents.dumps.size(), 2u);
    // Imported sounds are numbered from 1, so "Factory 5" is bank[4]. It is the second dump
    // because the export keeps the order of the list.
    EXPECT_EQ (SoundContent::get().featuresOf (contents.dumps[1]), SoundContent::get().featuresOf (bank[4]));
    p.exportSelected (out.getChildFile ("Singles"), false);
    EXPECT_TRUE (out.getChildFile ("Singles/Factory 2.syx").existsAsFile());
    EXPECT_TRUE (out.getChildFile ("Singles/Factory 5.syx").existsAsFile());
}

TEST_F (Librarian, TheMapShowsTheLibraryAndPlaysWhatTheMouseTouches)
{
    juce::Random random (6);
    std::vector<std::pair<juce::String, LibrarySounds::Values>> sounds;

    // Alternating names give two suggested categories and so two dot colours; the number keeps the
    // names unique.
    for (int i = 0; i < 40; ++i)
        sounds.emplace_back ((i % 2 == 0 ? "Deep Bass " : "Glass Bells ") + juce::String (i), LibrarySounds::randomValues (random));

    addSounds (sounds);
    auto& p = createPanel();
    set ("glide", 7.0f);
    const auto edited = processor->getCurrentSoundBytes();
    library().setFavourite (library().getEntries().front().id, true);

    click (p.getMapButton());
    ASSERT_NE (p.getMapWindow(), nullptr);
    auto& map = p.getMapWindow()->getMap();
    map.setSize (640, 480);
    // Positions are worked out in the background. The map is ready once the mapper is idle and the
    // last entry has a place, with up to 30 seconds allowed.
    ASSERT_TRUE (dispatchUntil ([&] { return ! map.getMapper().isBusy() && map.getPositionOf (library().getEntries().back().id).has_value(); }, 30000));

    // Every sound has a dot of its category's colour.
    const auto image = sectiontests::render (map);
    const auto& entries = library().getEntries();

    int coloured = 0;

    for (const auto& entry : entries)
    {
        const auto at = map.getPositionOf (entry.id);
        ASSERT_TRUE (at.has_value()) << entry.name;
        // Checked before the pixel is read, since a point outside the image has no dot colour to
        // compare.
        ASSERT_TRUE (map.getLocalBounds().toFloat().contains (*at)) << entry.name;
        const auto colour = image.getPixelAt ((int) at->x, (int) at->y);
        // The category colour comes without alpha, so it is made opaque before the exact
        // comparison with the pixel.
        coloured += colour == juce::Colour (0xff000000 | SoundCategories::colourOf (entry.category)) ? 1 : 0;
    }

    // With 40 sounds at least 32 dots must show their own colour.
    EXPECT_GE (coloured, (int) entries.size() * 4 / 5);   // a few may lie under others, or under a ring
    EXPECT_TRUE (dispatchUntil ([&map] { return map.getCurrentSoundPosition().has_value(); }));

    // Asks for the position at each call, because zooming and dragging move the dots. The loop
    // above has made sure that each entry has one.
    const auto dotOf = [&] (size_t i) { return *map.getPositionOf (entries[i].id); };
    const auto pickFar = [&] {
        // Two dots far enough apart that each is the nearest under the pointer at its place.
        for (size_t i = 0; i < entries.size(); ++i)
            for (size_t j = i + 1; j < entries.size(); ++j)
                if (dotOf (i).getDistanceFrom (dotOf (j)) > 40.0f)
                    return std::pair { i, j };

        return std::pair { size_t (0), size_t (1) };
    };
    const auto [first, second] = pickFar();
    const auto firstId = entries[first].id, secondId = entries[second].id;

    // Hover names; a click auditions; a second click goes back.
    map.mouseMove (sectiontests::mouseAt (map, dotOf (first), {}));
    EXPECT_EQ (map.getHoveredSound(), firstId);
    map.mouseDown (sectiontests::mouseAt (map, dotOf (first)));
    map.mouseUp (sectiontests::mouseAt (map, dotOf (first)));
    settle();
    EXPECT_EQ (processor->getAuditionedSound(), firstId);
    EXPECT_EQ (currentFeatures(), entries[first].features);
    EXPECT_TRUE (screenEqualsInstrument (*this));
    map.mouseDown (sectiontests::mouseAt (map, dotOf (first)));
    map.mouseUp (sectiontests::mouseAt (map, dotOf (first)));
    settle();
    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);

    // A drag plays what it passes and ends on the sound it ends on; Escape goes back.
    advanceClock (LibraryMapComponent::auditionIntervalMs);
    map.mouseDown (sectiontests::mouseAt (map, dotOf (first)));
    // Four pixels away the first dot is still the nearest, so the audition stays on that sound.
    map.mouseDrag (sectiontests::mouseAt (map, dotOf (first) + juce::Point<float> (4.0f, 0.0f), juce::ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_EQ (processor->getAuditionedSound(), firstId);
    // The clock moves on by one audition interval, so the map may start the next sound when the
    // drag reaches the second dot.
    advanceClock (LibraryMapComponent::auditionIntervalMs);
    map.mouseDrag (sectiontests::mouseAt (map, dotOf (second), juce::ModifierKeys::leftButtonModifier, 1, true));
    map.mouseUp (sectiontests::mouseAt (map, dotOf (second), juce::ModifierKeys::leftButtonModifier, 1, true));
    settle();
    EXPECT_EQ (processor->getAuditionedSound(), secondId);
    EXPECT_TRUE (screenEqualsInstrument (*this));
    EXPECT_TRUE (map.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    settle();
    // One Escape goes straight back to the edited sound, although the drag auditioned two sounds.
    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);
    EXPECT_TRUE (screenEqualsInstrument (*this));

    // Zoom about the pointer keeps the dot under it; a right-drag moves the map.
    const auto before = dotOf (second);
    map.mouseWheelMove (sectiontests::mouseAt (map, before, {}), juce::MouseWheelDetails { 0.0f, 0.5f, false, false, false });
    EXPECT_GT (map.getZoom(), 1.5f);
    // Half a pixel is left for rounding. The dot under the pointer is the fixed point of the zoom,
    // while the others move away from it.
    EXPECT_LT (dotOf (second).getDistanceFrom (before), 0.5f);
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    map.mouseDown (sectiontests::mouseAt (map, before, rightButton));
    // The map has to move by the same (30, -20) as the pointer, which the check on the dot below
    // confirms.
    map.mouseDrag (sectiontests::mouseAt (map, before + juce::Point<float> (30.0f, -20.0f), rightButton, 1, true));
    map.mouseUp (sectiontests::mouseAt (map, before + juce::Point<float> (30.0f, -20.0f), rightButton, 1, true));
    EXPECT_LT (dotOf (second).getDistanceFrom (before + juce::Point<float> (30.0f, -20.0f)), 0.5f);
    EXPECT_EQ (processor->getCurrentSoundBytes(), edited);   // moving the map plays nothing
    EXPECT_TRUE (map.keyPressed (juce::KeyPress ('0', {}, '0')));
    EXPECT_EQ (map.getZoom(), 1.0f);

    // A double-click loads the sound for good.
    map.mouseDoubleClick (sectiontests::mouseAt (map, dotOf (second), juce::ModifierKeys::leftButtonModifier, 2));
    // The double-click takes over the library name as well, and no audition is left to go back
    // from.
    EXPECT_EQ (processor->getSoundKeeper().getName(), entries[second].name);
    EXPECT_FALSE (processor->isAuditioning());
}

TEST_F (Librarian, ExploreListsTheNearestSoundsOfTheLibrary)
{
    juce::Random random (8);
    const auto values = LibrarySounds::randomValues (random);
    // A braced list is evaluated from left to right, so the random draws have a fixed order.
    // "Near" is a small change of the values loaded below, "Far" an independent sound.
    addSounds ({ { "Near", LibrarySounds::nudged (values, random) }, { "Far", LibrarySounds::randomValues (random) } });
    createPanel();
    // Loaded directly and not written to the folder, so the menu has two sounds to offer and not
    // three.
    processor->getSoundKeeper().load (LibrarySounds::dumpOf (values), "Mine");
    const auto mine = processor->getCurrentSoundBytes();

    ExplorePanelComponent explore (*processor);
    const auto menu = explore.makeNearestMenu();
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 2);
    // The checks stop at the bracket, since what follows it depends on the sounds.
    EXPECT_TRUE (items[0].startsWith ("Near  ("));
    EXPECT_TRUE (items[1].startsWith ("Far  ("));
    EXPECT_TRUE (chooseMenuItem (menu, items[0]));
    settle();
    EXPECT_EQ (currentFeatures(), written["Near"]);
    EXPECT_TRUE (processor->isAuditioning());
    editor->updateTopBar();
    // The nearest sound was auditioned, not loaded for good, so A/B returns to the exact bytes
    // from before.
    click (editor->getCompareButton());
    EXPECT_EQ (processor->getCurrentSoundBytes(), mine);

    // An empty library says so.
    for (const auto& entry : std::vector<SoundLibrary::Entry> (library().getEntries()))
        entry.file.deleteFile();
    // The files were deleted behind the library's back, so it has to be refreshed before its
    // entries match the folder. The loop above runs over a copy of the entries, independent of
    // changes to the library.
    library().refresh();
    // The menu is built again, since the earlier one still holds the old items.
    EXPECT_EQ (itemsOf (explore.makeNearestMenu()), juce::StringArray ({ "The library has no sounds yet" }));
}
