/*
 * Checks that the library's index keeps up with the .syx files it describes: changes made from
 * outside, an old schema, duplicates, imports and filters. The tests write sounds into a scratch
 * folder, build a TestLibrary on it and then look at names, ids and what was said of a sound
 * through the library's own calls. A library notices files written after its start when refresh()
 * runs, so tests that write later call it before they look at the entries. A restart is played by
 * destroying one TestLibrary and building another on the same folder.
 */
#include "support/LibrarySounds.h"
#include "support/ProcessorFixture.h"

#include "sounds/LibraryMapLayout.h"
#include "sounds/LibraryMapper.h"
#include "sounds/SoundCategories.h"
#include "sounds/SoundLibrary.h"
#include "sounds/SqliteDatabase.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace
{
using LibrarySounds::dumpOf;

// The seed decides the sound: the same number gives the same dump in each test, so a sound can be
// named by its number. The tests rely on different numbers giving different content.
InstrumentDump soundNumber (int seed)
{
    juce::Random random (seed);
    return dumpOf (LibrarySounds::randomValues (random));
}

// The indices are places in getEntries(), as find() and the duplicate groups give them, so they
// must come from the library's present state. Their order is kept, which lets a test check the
// sorting.
juce::StringArray namesOf (const SoundLibrary& library, const std::vector<size_t>& indices)
{
    juce::StringArray names;

    for (const auto i : indices)
        names.add (library.getEntries()[i].name);

    return names;
}

juce::StringArray namesOf (const SoundLibrary& library)
{
    juce::StringArray names;

    for (const auto& entry : library.getEntries())
        names.add (entry.name);

    return names;
}

// Points into the library's own entries, or is nullptr when no entry has the name. A refresh may
// move the entries, so copy the id before calling anything that changes the library. Of two
// entries with one name the first is found.
const SoundLibrary::Entry* named (const SoundLibrary& library, const juce::String& name)
{
    for (const auto& entry : library.getEntries())
        if (entry.name == name)
            return &entry;

    return nullptr;
}

/** A library of its own in a scratch folder, with a clock the test sets. */
struct TestLibrary
{
    // Clock and folder are set before the first refresh, so the times noted for files found then
    // come from the test. The clock holds this, so the object must stay where it was built; a test
    // that hands it on moves a unique_ptr instead.
    explicit TestLibrary (const juce::File& folderToUse) : folder (folderToUse)
    {
        library.setClock ([this] { return time; });
        library.setFolder (folder);
        library.refresh();
    }

    juce::File folder;
    // Stands before library, so it is built first and destroyed last, and the clock can read it
    // during the library's whole life.
    juce::int64 time = 1'000'000;
    SoundLibrary library;
};

// The index lies in the library folder itself, beside the sounds.
juce::File indexFileOf (const juce::File& folder) { return folder.getChildFile (LibraryIndex::fileName); }
}

// Each row changes the folder or its index from outside, between two looks of one library or
// between two starts of the editor; the library then shows the files as they are, and what was
// said of a sound stays with it wherever its content went.
TEST (LibraryIndex, FollowsEveryChangeToTheFolderAndLosesNoSound)
{
    struct Case
    {
        const char* what;
        // Runs after the library has seen Bass and Pad and has been told about Bass.
        std::function<void (const juce::File& folder)> change;
        // In the order the library lists them. A file with one sound gives its own name; a file
        // with two gives the name with 1 and 2 behind it.
        juce::StringArray names;
        const char* favourite;   // the sound that must still be the favourite, or nullptr (its index was lost)
        bool restartOnly;        // a change to the index itself: seen by a new start
        const char* note;        // part of what the library says about its index
    };

    const auto bass = soundNumber (1), pad = soundNumber (2), lead = soundNumber (3);

    // The rows show what ties a favourite to a sound. Renamed keeps the content, so Deep takes it
    // over from Bass; changed keeps the file, so Bass 1 takes it over although lead is new
    // content. Renamed and changed keeps neither, and the favourite is lost, as it is when the
    // index cannot be used.
    const std::vector<Case> cases {
        { "nothing", [] (const juce::File&) {}, { "Bass", "Pad" }, "Bass", false, "" },
        { "added", [&] (const juce::File& f) { LibrarySounds::write (f.getChildFile ("Lead.syx"), { lead }); }, { "Bass", "Lead", "Pad" }, "Bass", false, "" },
        { "renamed", [] (const juce::File& f) { f.getChildFile ("Bass.syx").moveFileTo (f.getChildFile ("Deep.syx")); }, { "Deep", "Pad" }, "Deep", false, "" },
        { "removed", [] (const juce::File& f) { f.getChildFile ("Pad.syx").deleteFile(); }, { "Bass" }, "Bass", false, "" },
        { "changed", [&] (const juce::File& f) { LibrarySounds::write (f.getChildFile ("Bass.syx"), { lead, pad }); }, { "Bass 1", "Bass 2", "Pad" }, "Bass 1", false, "" },
        { "renamed and changed", [&] (const juce::File& f) {
             f.getChildFile ("Bass.syx").deleteFile();
             LibrarySounds::write (f.getChildFile ("Deep.syx"), { lead });
         },
          { "Deep", "Pad" },
          nullptr,
          false,
          "" },
        { "index missing", [] (const juce::File& f) { indexFileOf (f).deleteFile(); }, { "Bass", "Pad" }, nullptr, true, "" },
        { "index damaged", [] (const juce::File& f) { indexFileOf (f).replaceWithText ("this is no database, and never was one"); }, { "Bass", "Pad" }, nullptr, true, "rebuilt" },
        { "index of a newer editor", [] (const juce::File& f) {
             // The version number alone is changed and the rows stay as they were, so what the
             // library turns down is the version and not the content.
             SqliteDatabase db;
             db.open (indexFileOf (f));
             db.execute ("PRAGMA user_version = 99");
         },
          { "Bass", "Pad" },
          nullptr,
          true,
          "newer" },
    };

    for (const auto& c : cases)
    {
        // The first pass lets one library look again; the second destroys it before the change and
        // starts a new one after it. What survives the second pass must have been read from the
        // index on disk and not just held in memory.
        for (const auto restart : { false, true })
        {
            if (c.restartOnly && ! restart)
                continue;

            SCOPED_TRACE (juce::String (c.what) + (restart ? ", between two starts" : ", while shown"));
            // A new folder for each pass, so no index of an earlier row is found. It is declared
            // before the libraries and so outlives them.
            const ScratchFolder scratch;
            const auto folder = scratch.folder;
            ASSERT_TRUE (LibrarySounds::write (folder.getChildFile ("Bass.syx"), { bass }));
            ASSERT_TRUE (LibrarySounds::write (folder.getChildFile ("Pad.syx"), { pad }));

            auto first = std::make_unique<TestLibrary> (folder);
            // A first start makes its index without a word. A note waiting here would be mistaken
            // for one about the change below.
            ASSERT_TRUE (first->library.takeIndexNote().isEmpty());
            ASSERT_EQ (namesOf (first->library), juce::StringArray ({ "Bass", "Pad" }));
            const auto bassId = named (first->library, "Bass")->id;
            ASSERT_TRUE (first->library.setFavourite (bassId, true));
            // The tags go in with a capital and outer spaces, and are expected back trimmed, in
            // small letters and sorted: dark, warm.
            ASSERT_TRUE (first->library.setTags (bassId, { "Warm", " dark " }));

            // The first library ends before the folder changes, so it can neither see the change
            // nor write to the index after it.
            if (restart)
                first.reset();

            c.change (folder);
            // After a restart first is empty and a new library reads the index; otherwise the same
            // library goes on. The pointer moves and the object stays, so the clock's this is
            // still good.
            auto second = restart ? std::make_unique<TestLibrary> (folder) : std::move (first);
            // A new library has refreshed in its constructor already, so for it this second look
            // must leave names and favourites as they are.
            second->library.refresh();
            auto& library = second->library;

            EXPECT_EQ (namesOf (library), c.names);

            // Every sound shown is the file's own, read again where it changed.
            for (const auto& entry : library.getEntries())
            {
                // The hash is worked out afresh from the file. An entry kept from before the
                // change would fail here: in the changed row Bass 1 must have the hash of lead.
                const auto contents = library.read (entry);
                ASSERT_TRUE (contents.isUsable()) << entry.name;
                EXPECT_EQ (entry.hash, SoundContent::hashOf (SoundContent::get().featuresOf (contents.dumps.front()))) << entry.name;
            }

            for (const auto& entry : library.getEntries())
            {
                // With nullptr no entry may be a favourite. The tags were given to the same sound,
                // so they follow the same condition: both kept or both lost.
                const auto isFavourite = c.favourite != nullptr && entry.name == c.favourite;
                EXPECT_EQ (entry.favourite, isFavourite) << entry.name;
                EXPECT_EQ (entry.tags, isFavourite ? juce::StringArray ({ "dark", "warm" }) : juce::StringArray()) << entry.name;
            }

            // Silence needs a test of its own, because contains() with an empty text is true for
            // any note. A missing index is made again silently, while a damaged one is reported.
            const auto note = library.takeIndexNote();
            EXPECT_TRUE (juce::String (c.note).isEmpty() ? note.isEmpty() : note.contains (c.note)) << note;

            // What is said now is kept by the next start (the index is in the folder again),
            // except where the index must be left to the newer editor.
            if (const auto* padEntry = named (library, "Pad"))
            {
                library.setRating (padEntry->id, 4);
                // This destroys the library that padEntry points into, so the pointer must not be
                // used after it.
                second.reset();
                TestLibrary third (folder);
                // A sound nobody rated has 0. Beside a newer index the 4 is not written down, so
                // the third start does not find it.
                EXPECT_EQ (named (third.library, "Pad")->rating, juce::String (c.what) == "index of a newer editor" ? 0 : 4);
            }
        }
    }
}

TEST (LibraryIndex, AnIndexOfTheFirstSchemaIsMigratedKeepingFavouritesAndTags)
{
    const ScratchFolder scratch;
    ASSERT_TRUE (LibrarySounds::write (scratch.folder.getChildFile ("Bass.syx"), { soundNumber (1) }));
    ASSERT_TRUE (LibrarySounds::write (scratch.folder.getChildFile ("Pad.syx"), { soundNumber (2) }));
    {
        // The scope ends both objects before the library opens the same file. The statement is
        // declared after its database and so goes first, as SQLite needs it to.
        SqliteDatabase old;
        ASSERT_TRUE (old.open (indexFileOf (scratch.folder)).wasOk());
        // Stops at the first schema, so that the row below meets the table in its oldest form.
        ASSERT_TRUE (LibraryIndex::migrate (old, 1).wasOk());
        // No file written here has size 0, so the library must read Bass.syx again and still keep
        // favourite, tags and added from this row. Pad.syx has no row and comes in as a new sound.
        SqliteDatabase::Statement row (old, "INSERT INTO sounds (path, slot, name, file_size, file_modified, hash, favourite, added, tags)"
                                            " VALUES ('Bass.syx', 0, 'Bass', 0, 0, '', 1, 42, 'Warm, Deep Bass,,warm')");
        ASSERT_TRUE (row.run());
        EXPECT_EQ (old.getUserVersion(), 1);
    }

    TestLibrary library (scratch.folder);
    EXPECT_EQ (namesOf (library.library), juce::StringArray ({ "Bass", "Pad" }));
    const auto* bass = named (library.library, "Bass");
    ASSERT_NE (bass, nullptr);
    EXPECT_TRUE (bass->favourite);
    // Split at its commas, the old text gives Warm, Deep Bass, an empty part and warm. Trimmed and
    // in small letters, the empty part and the repeat drop out, and sorting leaves deep bass,
    // warm. The space inside a tag stays.
    EXPECT_EQ (bass->tags, juce::StringArray ({ "deep bass", "warm" }));
    // A sound entered anew would have the clock's 1000000 here.
    EXPECT_EQ (bass->added, 42);
    EXPECT_FALSE (bass->hash.isEmpty());   // read again: the old row knew neither size nor time

    // A second connection looks while the library is still alive, so the new version must be in
    // the database by now and not wait for the library's end.
    SqliteDatabase now;
    ASSERT_TRUE (now.open (indexFileOf (scratch.folder)).wasOk());
    EXPECT_EQ (now.getUserVersion(), LibraryIndex::schemaVersion);
}

TEST (LibraryIndex, DuplicatesAreTheSameSoundWhateverTheirNameSetupOrBank)
{
    const ScratchFolder scratch;
    const ScopedHome home (scratch.folder.getChildFile ("home"));   // no trash: copies are deleted
    juce::Random random (7);
    auto values = LibrarySounds::randomValues (random);
    const auto sound = dumpOf (values);
    // The same sound with two settings of the instrument changed. The ASSERT_NE below makes sure
    // that the bytes differ, so a match has to come from the content and not from comparing files.
    auto withOtherSetup = values;
    withOtherSetup["midi_thru"] = 1.0f;
    withOtherSetup["led_brightness"] = 3.0f;
    const auto other = soundNumber (8);
    const auto folder = scratch.folder.getChildFile ("Library");

    ASSERT_TRUE (LibrarySounds::write (folder.getChildFile ("One.syx"), { sound }));
    ASSERT_TRUE (LibrarySounds::write (folder.getChildFile ("Two.syx"), { dumpOf (withOtherSetup) }));
    ASSERT_TRUE (LibrarySounds::write (folder.getChildFile ("Bank.syx"), { other, sound }));
    ASSERT_TRUE (LibrarySounds::write (folder.getChildFile ("Alone.syx"), { other }));
    ASSERT_TRUE (LibrarySounds::write (folder.getChildFile ("Three.syx"), { soundNumber (9) }));
    ASSERT_NE (dumpOf (withOtherSetup).toBytes(), sound.toBytes());

    TestLibrary test (folder);
    auto& library = test.library;
    const auto groups = library.findDuplicates();
    // Alone and Bank 1 hold other; Bank 2, One and Two hold sound; Three has no twin and is in no
    // group. Groups and members come in the order of their names, which the use of groups[1][1]
    // for One depends on.
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (namesOf (library, groups[0]), juce::StringArray ({ "Alone", "Bank 1" }));
    EXPECT_EQ (namesOf (library, groups[1]), juce::StringArray ({ "Bank 2", "One", "Two" }));

    // Keeping One: Two's file goes, the bank's copy is hidden (the bank keeps its other sound).
    const auto said = library.keepOnly (groups[1], groups[1][1]);
    EXPECT_TRUE (said.contains ("1 copy removed")) << said;
    EXPECT_TRUE (said.contains ("1 copy inside a bank hidden")) << said;
    EXPECT_FALSE (folder.getChildFile ("Two.syx").exists());
    EXPECT_TRUE (folder.getChildFile ("Bank.syx").existsAsFile());
    // A default filter leaves hidden entries out, so Bank 2 is missing here though its file still
    // holds it.
    EXPECT_EQ (namesOf (library, library.find (SoundLibrary::Filter {})), juce::StringArray ({ "Alone", "Bank 1", "One", "Three" }));
    // Alone and Bank 1 are left. One and the hidden Bank 2 are no longer a pair, so a hidden copy
    // does not bring the group back.
    ASSERT_EQ (library.findDuplicates().size(), 1u);
}

TEST (LibraryIndex, ImportTakesFoldersAndBanksSkipsDuplicatesAndNamesEveryBrokenFile)
{
    const ScratchFolder scratch;
    const auto folder = scratch.folder.getChildFile ("Library");
    // Lies beside the library folder and not in it, so its files can reach the library through the
    // import alone.
    const auto outside = scratch.folder.getChildFile ("Collection");
    const auto a = soundNumber (11), b = soundNumber (12), c = soundNumber (13), d = soundNumber (14);

    ASSERT_TRUE (LibrarySounds::write (folder.getChildFile ("Mine.syx"), { a }));
    ASSERT_TRUE (LibrarySounds::write (outside.getChildFile ("Lead Solo.syx"), { b }));
    ASSERT_TRUE (LibrarySounds::write (outside.getChildFile ("Deeper/Factory.syx"), { a, c, d, c }));   // a: in the library already; c twice
    // The content of Lead Solo again, two folders further down. The names expected below want Lead
    // Solo to be the one that comes in, so it must be imported before this copy.
    ASSERT_TRUE (LibrarySounds::write (outside.getChildFile ("Deeper/Even deeper/Copy of Lead.syx"), { b }));
    ASSERT_TRUE (outside.getChildFile ("Deeper/garbage.syx").replaceWithText ("no sound here"));
    // Half a dump begins as a good one does and has no end, unlike the plain text in garbage.syx.
    // Both must be named as problems.
    auto cut = b.toBytes();
    cut.resize (cut.size() / 2);
    ASSERT_TRUE (SoundFile::write (outside.getChildFile ("cut short.syx"), cut).wasOk());
    ASSERT_TRUE (outside.getChildFile ("readme.txt").replaceWithText ("not a .syx file: not looked at"));

    TestLibrary test (folder);
    auto& library = test.library;
    std::vector<std::pair<int, int>> progress;
    // The callback gets the files done and the files in total; its result says whether to go on.
    const auto report = library.importFiles ({ outside }, [&progress] (int done, int total) {
        progress.emplace_back (done, total);
        return true;
    });

    // Six whole sounds split into 3 and 3. Factory 4 repeats the c that has just come in as
    // Factory 2, so the import compares with its own new sounds as well as with the old library.
    EXPECT_EQ (report.imported, 3);     // Lead Solo, Factory 2 and Factory 3
    EXPECT_EQ (report.duplicates, 3);   // Factory 1, Factory 4, Copy of Lead
    ASSERT_EQ (report.problems.size(), 2);
    // The order of the problems is left open, so they are joined and searched.
    EXPECT_TRUE (report.problems.joinIntoString ("\n").contains ("garbage.syx"));
    EXPECT_TRUE (report.problems.joinIntoString ("\n").contains ("cut short.syx"));
    EXPECT_FALSE (report.cancelled);
    EXPECT_TRUE (report.describe().startsWith ("3 sounds came in, 3 were already there, 2 files could not be read")) << report.describe();

    // The number is the sound's place in its bank, with skipped sounds counted: c was second and d
    // third, so there is a Factory 2 and no Factory 1.
    EXPECT_EQ (namesOf (library), juce::StringArray ({ "Factory 2", "Factory 3", "Lead Solo", "Mine" }));
    EXPECT_EQ (named (library, "Factory 2")->source, "bank");
    EXPECT_EQ (named (library, "Lead Solo")->source, "file");
    EXPECT_EQ (named (library, "Lead Solo")->category, "Lead");
    ASSERT_FALSE (progress.empty());
    EXPECT_EQ (progress.back(), std::make_pair (5, 5));   // five .syx files
    // Pairs compare their first number first, so being sorted means that the count of files done
    // does not go back.
    EXPECT_TRUE (std::is_sorted (progress.begin(), progress.end()));

    // Again: everything is there already. Cancelled: stops at once and says so.
    EXPECT_EQ (library.importFiles ({ outside }).imported, 0);
    // Goes on while done is 0 and stops at the first call that reports a finished file.
    const auto stopped = library.importFiles ({ outside }, [] (int done, int) { return done < 1; });
    EXPECT_TRUE (stopped.cancelled);
    EXPECT_EQ (namesOf (library).size(), 4);

    // Exported as one bank and as single files, then read back.
    const auto chosen = library.find ("Factory");
    // Neither the folder Out nor the ending .syx is there beforehand; the export adds both.
    ASSERT_TRUE (library.exportAsBank (chosen, scratch.folder.getChildFile ("Out/Two of them")).wasOk());
    EXPECT_EQ (SoundFile::read (scratch.folder.getChildFile ("Out/Two of them.syx")).dumps.size(), 2u);
    ASSERT_TRUE (library.exportAsSingles (chosen, scratch.folder.getChildFile ("Singles")).wasOk());
    // This is d as it stood third in Factory.syx, so import and export together leave its bytes
    // unchanged.
    EXPECT_EQ (SoundFile::read (scratch.folder.getChildFile ("Singles/Factory 3.syx")).dumps.front().toBytes(), d.toBytes());
    // An empty choice is an error and not an empty bank.
    EXPECT_TRUE (library.exportAsBank ({}, scratch.folder.getChildFile ("Out/none")).failed());
}

TEST (LibraryIndex, FiltersAndSortsCombine)
{
    const ScratchFolder scratch;
    TestLibrary test (scratch.folder);
    auto& library = test.library;

    struct Sound
    {
        const char* name;
        const char* tags;
        bool favourite;
        int rating;
        // The clock's value when the sound is played; 0 means that it is not played.
        juce::int64 played;
        bool hidden;
    };

    // The values give each sort an order of its own: added rises with the row from 100 to 104,
    // played is 30, 0, 10, 20, 40, and rating is 5, 3, 4, 0, 5.
    const std::vector<Sound> sounds {
        { "Acid Bass", "dark,303", true, 5, 30, false },
        { "Glass Bells", "bright", false, 3, 0, false },
        { "Warm Pad", "dark,slow", true, 4, 10, false },
        { "Sync Lead", "bright,loud", false, 0, 20, false },
        { "Hidden Bass", "dark", true, 5, 40, true },
    };

    for (size_t i = 0; i < sounds.size(); ++i)
    {
        ASSERT_TRUE (LibrarySounds::write (scratch.folder.getChildFile (juce::String (sounds[i].name) + ".syx"), { soundNumber ((int) i + 20) }));
        // Set before the refresh that finds the file, since the time of adding is taken then. One
        // refresh for each file gives each its own time.
        test.time = 100 + (juce::int64) i;   // added in this order
        library.refresh();
        const auto* entry = named (library, sounds[i].name);
        ASSERT_NE (entry, nullptr);
        const auto id = entry->id;
        library.setTags (id, juce::StringArray::fromTokens (sounds[i].tags, ",", ""));
        library.setFavourite (id, sounds[i].favourite);
        library.setRating (id, sounds[i].rating);
        library.setHidden (id, sounds[i].hidden);

        if (sounds[i].played > 0)
        {
            // markPlayed() takes its time from the clock. The next round sets the clock anew
            // before it adds a file.
            test.time = sounds[i].played;
            library.markPlayed (id);
        }
    }

    EXPECT_EQ (named (library, "Acid Bass")->category, "Bass");   // suggested by the name
    EXPECT_EQ (named (library, "Glass Bells")->category, "Bell");
    EXPECT_EQ (library.getAllTags(), juce::StringArray ({ "303", "bright", "dark", "loud", "slow" }));

    using Sort = SoundLibrary::Sort;

    struct Row
    {
        SoundLibrary::Filter filter;
        juce::StringArray expected;
    };

    // An empty text, tag list or category and a rating of 0 ask for nothing, so a row names just
    // what it tests. Hidden comes last, with a default, as few rows need it.
    const auto filter = [] (juce::String text, juce::StringArray tags, juce::String category, bool favourites, int rating, Sort sort,
                            bool hidden = false) {
        SoundLibrary::Filter f;
        f.text = text;
        f.tags = tags;
        f.category = category;
        f.favouritesOnly = favourites;
        f.minimumRating = rating;
        f.sort = sort;
        f.includeHidden = hidden;
        return f;
    };

    // A sound must meet all that is asked, and several tags must all be on it: dark with slow
    // leaves Warm Pad. The minimum rating is included, so 4 lets Warm Pad in, while dark,
    // favourite and 5 leave Acid Bass. Names sort upwards; rating and both times sort from high to
    // low, so Glass Bells, not played, comes last.
    const std::vector<Row> rows {
        { filter ("", {}, "", false, 0, Sort::name), { "Acid Bass", "Glass Bells", "Sync Lead", "Warm Pad" } },
        { filter ("", {}, "", false, 0, Sort::name, true), { "Acid Bass", "Glass Bells", "Hidden Bass", "Sync Lead", "Warm Pad" } },
        { filter ("", { "dark" }, "", false, 0, Sort::name), { "Acid Bass", "Warm Pad" } },
        { filter ("", { "dark", "slow" }, "", false, 0, Sort::name), { "Warm Pad" } },
        { filter ("", {}, "Bass", false, 0, Sort::name, true), { "Acid Bass", "Hidden Bass" } },
        { filter ("", {}, "", true, 0, Sort::name), { "Acid Bass", "Warm Pad" } },
        { filter ("", {}, "", false, 4, Sort::name), { "Acid Bass", "Warm Pad" } },
        { filter ("BRIGHT", {}, "", false, 0, Sort::name), { "Glass Bells", "Sync Lead" } },   // text finds tags
        { filter ("bell", {}, "", false, 0, Sort::name), { "Glass Bells" } },                  // and names and categories
        { filter ("", { "dark" }, "", true, 5, Sort::name), { "Acid Bass" } },
        { filter ("", {}, "", false, 0, Sort::rating), { "Acid Bass", "Warm Pad", "Glass Bells", "Sync Lead" } },
        { filter ("", {}, "", false, 0, Sort::dateAdded), { "Sync Lead", "Warm Pad", "Glass Bells", "Acid Bass" } },
        { filter ("", {}, "", false, 0, Sort::lastPlayed), { "Acid Bass", "Sync Lead", "Warm Pad", "Glass Bells" } },
        { filter ("a", { "dark" }, "", false, 0, Sort::lastPlayed, true), { "Hidden Bass", "Acid Bass", "Warm Pad" } },
        { filter ("", { "nothing" }, "", false, 0, Sort::name), {} },
    };

    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (namesOf (library, library.find (rows[i].filter)), rows[i].expected) << "row " << i;

    // Category: any of the fixed set, or none; an unknown one is none.
    const auto id = named (library, "Sync Lead")->id;
    // A category set by hand takes the place of the Lead suggested by the name.
    EXPECT_TRUE (library.setCategory (id, "Pad"));
    EXPECT_EQ (namesOf (library, library.find (filter ("", {}, "Pad", false, 0, Sort::name))), juce::StringArray ({ "Sync Lead", "Warm Pad" }));
    library.setCategory (id, "Kazoo");
    EXPECT_TRUE (named (library, "Sync Lead")->category.isEmpty());
    EXPECT_FALSE (library.setFavourite (987654, true));   // no such sound
}

TEST (LibraryIndex, CategoriesAreSuggestedByTheNamesWords)
{
    // A word counts whole, in capitals or small letters, with a space, hyphen or underscore beside
    // it: glass_bells gives Bell, while Bassoon gives nothing though it begins with Bass. A name
    // with no known word gives an empty category.
    const std::vector<std::pair<const char*, const char*>> rows {
        { "Deep Bass 2", "Bass" },
        { "glass_bells", "Bell" },
        { "EP-Rhodes", "Keys" },
        { "Big Brass", "Brass" },
        { "Church Organ", "Organ" },
        { "Harp Pluck", "Pluck" },
        { "Laser FX", "FX" },
        { "Kick", "Percussion" },
        { "Soft Pad", "Pad" },
        { "Sync Lead", "Lead" },
        { "Bassoon", "" },
        { "Untitled", "" },
        { "", "" },
    };

    for (const auto& [name, category] : rows)
        EXPECT_EQ (SoundCategories::suggestFor (name), category) << name;
}
