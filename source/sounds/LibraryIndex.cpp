/*
 * Keeps the sound records in SQLite, in the library folder's file or, where that cannot be used,
 * in memory with the same tables. open() comes first: it picks the database, brings its schema up
 * to date through migrate() and turns on the foreign keys that remove() relies on. After that
 * readAll() loads the rows into records, and the writing methods address a row by the id that
 * insert() or readAll() put in the record. What a file is and what is said of it are written by
 * separate statements, so a rescan does not touch ratings or tags.
 */
#include "sounds/LibraryIndex.h"

namespace orvane
{

namespace
{
    // Each step takes the schema from the version before it to its own.
    constexpr const char* schemaSteps[] {
        // 1: the first index: files, hashes, favourites and tags as one text.
        "CREATE TABLE sounds (id INTEGER PRIMARY KEY, path TEXT NOT NULL, slot INTEGER NOT NULL, name TEXT NOT NULL,"
        " file_size INTEGER NOT NULL DEFAULT 0, file_modified INTEGER NOT NULL DEFAULT 0, hash TEXT NOT NULL DEFAULT '',"
        " favourite INTEGER NOT NULL DEFAULT 0, added INTEGER NOT NULL DEFAULT 0, source TEXT NOT NULL DEFAULT 'file',"
        " tags TEXT NOT NULL DEFAULT '', UNIQUE (path, slot));"
        "PRAGMA user_version = 1;",

        // 2: features for similar sounds and the map, categories, ratings, hidden sounds, last
        // played, tags as a table of their own, and settings for the whole library.
        "ALTER TABLE sounds ADD COLUMN slots INTEGER NOT NULL DEFAULT 1;"
        "ALTER TABLE sounds ADD COLUMN features BLOB;"
        "ALTER TABLE sounds ADD COLUMN category TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE sounds ADD COLUMN rating INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE sounds ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE sounds ADD COLUMN played INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE sounds ADD COLUMN map_x REAL;"
        "ALTER TABLE sounds ADD COLUMN map_y REAL;"
        "CREATE TABLE sound_tags (sound INTEGER NOT NULL REFERENCES sounds (id) ON DELETE CASCADE, tag TEXT NOT NULL,"
        " PRIMARY KEY (sound, tag));"
        "WITH RECURSIVE split (sound, tag, rest) AS ("
        "  SELECT id, '', tags || ',' FROM sounds WHERE tags <> ''"
        "  UNION ALL SELECT sound, trim (lower (substr (rest, 1, instr (rest, ',') - 1))), substr (rest, instr (rest, ',') + 1)"
        "  FROM split WHERE rest <> '')"
        " INSERT OR IGNORE INTO sound_tags SELECT sound, tag FROM split WHERE tag <> '';"
        "ALTER TABLE sounds DROP COLUMN tags;"
        "CREATE TABLE settings (key TEXT PRIMARY KEY, value BLOB);"
        "PRAGMA user_version = 2;",
    };

    // A step added without raising schemaVersion, or the reverse, stops the build; migrate()
    // indexes the array by version and would otherwise run past its end or skip a step.
    static_assert (std::size (schemaSteps) == LibraryIndex::schemaVersion);

    // The floats go in as raw bytes with no count before them; featuresOf() works the count out
    // from the blob's size.
    juce::MemoryBlock blobOf (const SoundContent::Features& features)
    {
        return { features.data(), features.size() * sizeof (float) };
    }

    SoundContent::Features featuresOf (const juce::MemoryBlock& blob)
    {
        // A remainder smaller than one float is dropped: 10 bytes give 2 floats, and just 8 bytes
        // are copied. A null or empty blob gives empty features.
        SoundContent::Features features (blob.getSize() / sizeof (float));

        if (! features.empty())
            std::memcpy (features.data(), blob.getData(), features.size() * sizeof (float));

        return features;
    }
}

// Runs the steps between the database's own version and toVersion, and does nothing when it is
// already there or beyond. A version outside 0 to schemaVersion is refused before anything is
// written.
juce::Result LibraryIndex::migrate (SqliteDatabase& db, int toVersion)
{
    const auto from = db.getUserVersion();

    if (from < 0 || from > schemaVersion)
        return juce::Result::fail ("unknown schema version " + juce::String (from));

    // The version a database has is also the index of the step that leaves it: at version 1,
    // schemaSteps[1] runs and writes version 2.
    for (auto version = from; version < toVersion; ++version)
    {
        // One transaction for each step: the step sets user_version in the same text, so the
        // tables and the number change together, and a later failure leaves the steps before it in
        // place.
        auto transaction = SqliteDatabase::Transaction (db);
        // Step 2 cuts the old tag text at its commas: 'Kick, Deep' becomes the rows 'kick' and
        // 'deep'. The comma it appends ends the last tag, the empty tag of the starting row is
        // filtered out, and the old column is dropped once it has been read.
        const auto result = db.execute (schemaSteps[version]);

        if (result.failed() || ! transaction.commit())
            return juce::Result::fail (result.failed() ? result.getErrorMessage() : db.getLastError());
    }

    return juce::Result::ok();
}

juce::String LibraryIndex::open (const juce::File& folder)
{
    juce::String note;

    // The tests run in this order so that openFile() sees an existing directory. With no folder
    // the note stays empty; a failed openFile() has filled it in.
    if (folder == juce::File() || ! folder.isDirectory() || ! openFile (folder.getChildFile (fileName), note))
    {
        database.openInMemory();
        // A new database in memory is at version 0, so both steps run and the other methods find
        // the same tables as in a file.
        migrate (database);
    }

    database.execute ("PRAGMA foreign_keys = ON");
    return note;
}

// True when the database is on the file and at the current schema. False sends open() to memory,
// with the reason in note.
bool LibraryIndex::openFile (const juce::File& file, juce::String& note)
{
    // Asked before opening, which may create the file; it decides at the end whether there was an
    // old index to report as lost.
    const auto existed = file.existsAsFile();

    if (database.open (file).failed())
    {
        note = "The library's index cannot be opened (" + database.getLastError() + "): tags, favourites and ratings are kept only until the editor closes";
        return false;
    }

    // An index that is not intact, or whose migration fails, falls through to being put aside and
    // made anew.
    if (database.isIntact())
    {
        const auto version = database.getUserVersion();

        // Tested before migrate(), which refuses a newer version too: its failure would have a
        // sound index put aside as damaged.
        if (version > schemaVersion)
        {
            note = "The library's index was written by a newer Orvane Control: it is left as it is, and tags, favourites and ratings are kept only until the editor closes";
            return false;
        }

        if (migrate (database).wasOk())
            return writeAhead();
    }

    // Put aside, not deleted: what it held may still be read by hand.
    database.openInMemory();
    const auto aside = file.getSiblingFile (juce::String (fileName) + ".damaged");
    // One damaged index is kept at a time: the one from an earlier rebuild makes room for this
    // one.
    aside.deleteFile();

    // Its write-ahead log goes with it: replayed onto the new index, it would damage that too.
    for (const auto* suffix : { "-wal", "-shm" })
    {
        const auto log = file.getSiblingFile (file.getFileName() + suffix);
        // SQLite finds a log by the database's name plus the suffix, so the log is renamed to
        // match the file put aside and can still be read with it.
        const auto logAside = aside.getSiblingFile (aside.getFileName() + suffix);
        logAside.deleteFile();
        log.moveFileTo (logAside);
    }

    // The order matters: the old file has to be out of the way before open() can start an empty
    // one under the same name, and migrate() then builds it from version 0.
    if (! file.moveFileTo (aside) || database.open (file).failed() || migrate (database).failed())
    {
        note = "The library's index is damaged and cannot be made anew: tags, favourites and ratings are kept only until the editor closes";
        return false;
    }

    writeAhead();

    if (existed)
        note = "The library's index was damaged and has been rebuilt from the sound files (its tags, favourites and ratings are lost; the old index is kept as " + aside.getFileName() + ")";

    return true;
}

bool LibraryIndex::writeAhead()
{
    // Written ahead and synced at checkpoints, not at every change: a favourite clicked or a
    // sound played never waits for the disk, and a crash loses at most the last notes (the
    // sounds are the files). Where the file system cannot share memory, it stays as it was.
    database.execute ("PRAGMA journal_mode = WAL");
    database.execute ("PRAGMA synchronous = NORMAL");
    return true;
}

std::vector<SoundRecord> LibraryIndex::readAll()
{
    std::vector<SoundRecord> records;
    // Positions rather than pointers, since the vector moves its records as it grows.
    std::map<juce::int64, size_t> byId;

    SqliteDatabase::Statement rows (database,
                                    "SELECT id, path, slot, slots, name, file_size, file_modified, hash, features, category,"
                                    " favourite, rating, hidden, added, played, source, map_x, map_y FROM sounds");

    while (rows.next())
    {
        SoundRecord r;
        // Columns are read by their place in the SELECT, so a column added in the middle shifts
        // the numbers after it.
        r.id = rows.getInt (0);
        r.path = rows.getText (1);
        r.indexInFile = (int) rows.getInt (2);
        r.dumpsInFile = (int) rows.getInt (3);
        r.name = rows.getText (4);
        r.fileSize = rows.getInt (5);
        r.fileModified = rows.getInt (6);
        r.hash = rows.getText (7);
        r.features = featuresOf (rows.getBlob (8));
        r.category = rows.getText (9);
        r.favourite = rows.getInt (10) != 0;
        // Limited on reading, so a stored 9 comes out as 5 and a negative rating as 0.
        r.rating = (int) juce::jlimit<juce::int64> (0, 5, rows.getInt (11));
        r.hidden = rows.getInt (12) != 0;
        r.added = rows.getInt (13);
        r.played = rows.getInt (14);
        r.source = rows.getText (15);

        // Both coordinates are needed. A record left without a point is what LibraryMapper looks
        // for when it places sounds.
        if (! rows.isNull (16) && ! rows.isNull (17))
            r.mapPoint = MapPoint { (float) rows.getDouble (16), (float) rows.getDouble (17) };

        byId[r.id] = records.size();
        records.push_back (std::move (r));
    }

    // Read in one pass instead of one query for each sound; the ORDER BY also gives each record
    // its tags in sorted order.
    SqliteDatabase::Statement tags (database, "SELECT sound, tag FROM sound_tags ORDER BY tag");

    while (tags.next())
        if (const auto found = byId.find (tags.getInt (0)); found != byId.end())
            records[found->second].tags.add (tags.getText (1));

    return records;
}

// Fails when the path and slot are already in the table, as the two are unique together. The map
// point is not written here: a new row has none until setMapPoint().
bool LibraryIndex::insert (SoundRecord& record)
{
    SqliteDatabase::Statement statement (database,
                                         "INSERT INTO sounds (path, slot, slots, name, file_size, file_modified, hash, features,"
                                         " added, source) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const auto features = blobOf (record.features);
    statement.bind (1, record.path).bind (2, record.indexInFile).bind (3, record.dumpsInFile).bind (4, record.name);
    statement.bind (5, record.fileSize).bind (6, record.fileModified).bind (7, record.hash);
    statement.bind (8, features.getData(), features.getSize()).bind (9, record.added).bind (10, record.source);

    if (! statement.run())
        return false;

    // Read before updateNotes(), whose tag rows would become the last inserted row.
    record.id = database.getLastInsertedRow();
    return updateNotes (record);
}

// In an UPDATE, SQLite's CASE compares the hash stored before the change. A renamed file with the
// same hash keeps its map point; changed content sets it to NULL, and the sound is placed again.
// The hash is therefore bound three times, at 7, 9 and 10.
bool LibraryIndex::updateFile (const SoundRecord& record)
{
    SqliteDatabase::Statement statement (database,
                                         "UPDATE sounds SET path = ?, slot = ?, slots = ?, name = ?, file_size = ?, file_modified = ?,"
                                         " hash = ?, features = ?, map_x = CASE WHEN hash = ? THEN map_x END,"
                                         " map_y = CASE WHEN hash = ? THEN map_y END WHERE id = ?");
    const auto features = blobOf (record.features);
    statement.bind (1, record.path).bind (2, record.indexInFile).bind (3, record.dumpsInFile).bind (4, record.name);
    statement.bind (5, record.fileSize).bind (6, record.fileModified).bind (7, record.hash);
    statement.bind (8, features.getData(), features.getSize()).bind (9, record.hash).bind (10, record.hash).bind (11, record.id);
    return statement.run();
}

// The record's tags replace the stored ones: the old rows are deleted first, so a tag taken off
// the record disappears. Needs a record whose id is already that of a row.
bool LibraryIndex::updateNotes (const SoundRecord& record)
{
    SqliteDatabase::Statement statement (database,
                                         "UPDATE sounds SET category = ?, favourite = ?, rating = ?, hidden = ?, played = ?, source = ?"
                                         " WHERE id = ?");
    statement.bind (1, record.category).bind (2, record.favourite ? 1 : 0).bind (3, record.rating).bind (4, record.hidden ? 1 : 0);
    statement.bind (5, record.played).bind (6, record.source).bind (7, record.id);

    if (! statement.run())
        return false;

    SqliteDatabase::Statement clear (database, "DELETE FROM sound_tags WHERE sound = ?");
    clear.bind (1, record.id);

    if (! clear.run())
        return false;

    // OR IGNORE lets a tag that is twice in the record count once instead of failing on the
    // primary key.
    SqliteDatabase::Statement add (database, "INSERT OR IGNORE INTO sound_tags (sound, tag) VALUES (?, ?)");

    for (const auto& tag : record.tags)
        if (! add.bind (1, record.id).bind (2, tag).run())
            return false;

    return true;
}

// The sound's tag rows go with it through ON DELETE CASCADE.
bool LibraryIndex::remove (juce::int64 id)
{
    SqliteDatabase::Statement statement (database, "DELETE FROM sounds WHERE id = ?");
    return statement.bind (1, id).run();
}

// Widened to double for the REAL columns; readAll() narrows the values back to the same floats.
bool LibraryIndex::setMapPoint (juce::int64 id, MapPoint point)
{
    SqliteDatabase::Statement statement (database, "UPDATE sounds SET map_x = ?, map_y = ? WHERE id = ?");
    return statement.bind (1, (double) point.x).bind (2, (double) point.y).bind (3, id).run();
}

// NULL, not zero, marks a sound as unplaced, since (0, 0) is a real point on the map.
bool LibraryIndex::clearMapPoints()
{
    return database.execute ("UPDATE sounds SET map_x = NULL, map_y = NULL").wasOk();
}

juce::MemoryBlock LibraryIndex::readSetting (const juce::String& key)
{
    SqliteDatabase::Statement statement (database, "SELECT value FROM settings WHERE key = ?");
    statement.bind (1, key);
    return statement.next() ? statement.getBlob (0) : juce::MemoryBlock();
}

// The key is the primary key, so a second write replaces the value of the first.
bool LibraryIndex::writeSetting (const juce::String& key, const juce::MemoryBlock& value)
{
    SqliteDatabase::Statement statement (database, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
    return statement.bind (1, key).bind (2, value.getData(), value.getSize()).run();
}

} // namespace orvane
