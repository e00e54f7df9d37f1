#pragma once

#include "sounds/SoundRecord.h"
#include "sounds/SqliteDatabase.h"

#include <vector>

namespace orvane
{

/** The library's index: an SQLite database beside the sound files that keeps what the files do
    not hold (each sound's content hash and features, category, tags, favourite, rating, hidden,
    when it was added and last played, where it came from, and where the map put it).

    The files stay the truth: SoundLibrary brings the index in line with the folder. A database
    that cannot be read is put aside (renamed *.damaged) and made anew, so the files are indexed
    again and no sound is lost; one of an older schema is migrated step by step; one of a newer
    editor is left untouched and the index is kept in memory. Where the folder cannot be written
    to, the index lives in memory too.

    Message thread only. */
class LibraryIndex
{
public:
    static constexpr int schemaVersion = 2;
    static constexpr const char* fileName = ".orvane-library.sqlite";

    /** Opens the index of a folder (in memory for none); says in plain words when it had to be
        rebuilt or cannot be kept, empty otherwise. */
    juce::String open (const juce::File& folder);

    bool isInMemory() const noexcept { return database.isInMemory(); }

    std::vector<SoundRecord> readAll();

    /** Adds a record; its id is filled in. */
    bool insert (SoundRecord& record);

    /** Writes where a record's sound is and what it is (after a rename or a change of the file). */
    bool updateFile (const SoundRecord& record);

    /** Writes what the musician says of a record: category, tags, favourite, rating, hidden, last
        played and source. */
    bool updateNotes (const SoundRecord& record);

    bool remove (juce::int64 id);

    /** Where the map put sounds; clearMapPoints forgets them all (a new layout). */
    bool setMapPoint (juce::int64 id, MapPoint point);
    bool clearMapPoints();

    /** A value kept for the library as a whole (the map's projection), empty when none. */
    juce::MemoryBlock readSetting (const juce::String& key);
    bool writeSetting (const juce::String& key, const juce::MemoryBlock& value);

    /** Changes made between begin and commit are written together (much faster for many);
        begun at once, or at the transaction's own begin(). */
    SqliteDatabase::Transaction beginChanges (bool now = true) { return SqliteDatabase::Transaction (database, now); }

    /** The schema's steps from an empty database: the first writes version 1, and so on. */
    static juce::Result migrate (SqliteDatabase& database, int toVersion = schemaVersion);

private:
    bool openFile (const juce::File& file, juce::String& note);
    bool writeAhead();

    SqliteDatabase database;
};

} // namespace orvane
