#pragma once

#include <juce_core/juce_core.h>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane
{

/** One connection to an SQLite database, and its prepared statements: the little of the C API
    the library's index needs, with errors as results in plain words.

    One thread at a time (the connection is opened without SQLite's own mutexes between threads;
    the library uses it on the message thread only). */
class SqliteDatabase
{
public:
    /** A database in memory, which goes when the connection does. */
    SqliteDatabase();

    ~SqliteDatabase();

    /** Opens or creates the database in a file; says why not. */
    juce::Result open (const juce::File& file);

    /** A fresh database in memory in place of whatever was open. */
    void openInMemory();

    bool isInMemory() const noexcept { return inMemory; }

    /** Runs statements that return no rows. */
    juce::Result execute (const char* sql);

    /** The database's own user_version number (the library's schema version). */
    int getUserVersion();

    /** Runs SQLite's quick check: false for a damaged file. */
    bool isIntact();

    /** A prepared statement: bind, step through the rows, read their columns. */
    class Statement
    {
    public:
        Statement (SqliteDatabase& database, const char* sql);
        ~Statement();

        bool isValid() const noexcept { return statement != nullptr; }

        Statement& bind (int index, juce::int64 value);
        Statement& bind (int index, int value) { return bind (index, (juce::int64) value); }
        Statement& bind (int index, double value);
        Statement& bind (int index, const juce::String& value);
        Statement& bind (int index, const void* data, size_t size);
        Statement& bindNull (int index);

        /** The next row: true while there is one. */
        bool next();

        /** Runs a statement that returns no rows; false on an error (a constraint, a full disk). */
        bool run();

        void reset();

        juce::int64 getInt (int column) const;
        double getDouble (int column) const;
        juce::String getText (int column) const;
        juce::MemoryBlock getBlob (int column) const;
        bool isNull (int column) const;

    private:
        sqlite3_stmt* statement = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Statement)
    };

    juce::int64 getLastInsertedRow() const;
    juce::String getLastError() const;

    /** A transaction around a block of changes: begun at once or at the first begin(), rolled
        back unless committed. */
    class Transaction
    {
    public:
        explicit Transaction (SqliteDatabase& database, bool beginNow = true);
        ~Transaction();

        /** Begins it, if it has not begun yet. */
        void begin();

        /** Commits what was changed since it began (nothing to do if it never began). */
        bool commit();

    private:
        SqliteDatabase& database;
        bool tried = false, begun = false, done = false;
    };

private:
    void close();

    sqlite3* connection = nullptr;
    bool inMemory = false;

    JUCE_DECLARE_NON_COPYABLE (SqliteDatabase)
};

} // namespace orvane
