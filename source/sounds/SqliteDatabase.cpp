/*
 * Keeps one SQLite connection open at a time, with prepared statements and transactions that work
 * on it. A new object starts on an in-memory database; opening a file replaces that connection,
 * and a failed open goes back to memory. A Statement compiles its SQL, then is bound (parameters
 * count from 1), stepped, and read (columns count from 0). A Transaction sends its BEGIN, COMMIT
 * and ROLLBACK through execute() and keeps a reference to the database, which must outlive it.
 */
#include "sounds/SqliteDatabase.h"

#include <sqlite3.h>

namespace orvane
{

SqliteDatabase::SqliteDatabase() { openInMemory(); }

SqliteDatabase::~SqliteDatabase() { close(); }

void SqliteDatabase::close()
{
    // A statement not yet finalised does not block this: sqlite3_close_v2 lets SQLite keep the
    // connection until the last one goes.
    if (connection != nullptr)
        sqlite3_close_v2 (connection);

    connection = nullptr;
}

juce::Result SqliteDatabase::open (const juce::File& file)
{
    close();
    inMemory = false;
    const auto flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection, flags, nullptr) != SQLITE_OK)
    {
        // The failed handle still holds the error text, so it is read before close() releases the
        // handle.
        const auto problem = getLastError();
        close();
        openInMemory();
        return juce::Result::fail (problem);
    }

    // Another connection's lock is waited for up to 2000 ms before a call fails as busy.
    sqlite3_busy_timeout (connection, 2000);
    sqlite3_extended_result_codes (connection, 1);
    return juce::Result::ok();
}

void SqliteDatabase::openInMemory()
{
    close();
    inMemory = true;
    sqlite3_open_v2 (":memory:", &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
}

juce::Result SqliteDatabase::execute (const char* sql)
{
    char* message = nullptr;

    if (sqlite3_exec (connection, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return juce::Result::ok();

    // Copied into a String first, as the text belongs to SQLite and is freed on the next line.
    const auto problem = juce::String (juce::CharPointer_UTF8 (message != nullptr ? message : "unknown error"));
    sqlite3_free (message);
    return juce::Result::fail (problem);
}

int SqliteDatabase::getUserVersion()
{
    Statement statement (*this, "PRAGMA user_version");
    // A new database reports 0, so -1 stands apart as "could not be read".
    return statement.next() ? (int) statement.getInt (0) : -1;
}

bool SqliteDatabase::isIntact()
{
    Statement statement (*this, "PRAGMA quick_check");
    // A sound database gives the single row "ok", a damaged one gives rows describing problems, so
    // the first row decides.
    return statement.next() && statement.getText (0) == "ok";
}

juce::int64 SqliteDatabase::getLastInsertedRow() const { return sqlite3_last_insert_rowid (connection); }

juce::String SqliteDatabase::getLastError() const
{
    return connection != nullptr ? juce::String (juce::CharPointer_UTF8 (sqlite3_errmsg (connection))) : juce::String ("no database");
}

//==============================================================================
SqliteDatabase::Statement::Statement (SqliteDatabase& database, const char* sql)
{
    if (sqlite3_prepare_v2 (database.connection, sql, -1, &statement, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (statement);
        statement = nullptr;
    }
}

SqliteDatabase::Statement::~Statement() { sqlite3_finalize (statement); }

SqliteDatabase::Statement& SqliteDatabase::Statement::bind (int index, juce::int64 value)
{
    sqlite3_bind_int64 (statement, index, value);
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind (int index, double value)
{
    sqlite3_bind_double (statement, index, value);
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind (int index, const juce::String& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, so the caller's string may go before the
    // statement is stepped.
    sqlite3_bind_text (statement, index, value.toRawUTF8(), -1, SQLITE_TRANSIENT);
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind (int index, const void* data, size_t size)
{
    sqlite3_bind_blob64 (statement, index, data, (sqlite3_uint64) size, SQLITE_TRANSIENT);
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bindNull (int index)
{
    sqlite3_bind_null (statement, index);
    return *this;
}

bool SqliteDatabase::Statement::next() { return statement != nullptr && sqlite3_step (statement) == SQLITE_ROW; }

bool SqliteDatabase::Statement::run()
{
    if (statement == nullptr)
        return false;

    const auto result = sqlite3_step (statement);
    sqlite3_reset (statement);
    sqlite3_clear_bindings (statement);
    return result == SQLITE_DONE || result == SQLITE_ROW;
}

void SqliteDatabase::Statement::reset()
{
    sqlite3_reset (statement);
    sqlite3_clear_bindings (statement);
}

juce::int64 SqliteDatabase::Statement::getInt (int column) const { return sqlite3_column_int64 (statement, column); }
double SqliteDatabase::Statement::getDouble (int column) const { return sqlite3_column_double (statement, column); }
bool SqliteDatabase::Statement::isNull (int column) const { return sqlite3_column_type (statement, column) == SQLITE_NULL; }

juce::String SqliteDatabase::Statement::getText (int column) const
{
    // The pointer is SQLite's own and lasts only until the statement moves on, hence the copy.
    // NULL reads as an empty string; isNull() tells the two apart.
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    return text != nullptr ? juce::String (juce::CharPointer_UTF8 (text)) : juce::String();
}

juce::MemoryBlock SqliteDatabase::Statement::getBlob (int column) const
{
    const auto* data = sqlite3_column_blob (statement, column);
    const auto size = sqlite3_column_bytes (statement, column);
    return data != nullptr && size > 0 ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

//==============================================================================
SqliteDatabase::Transaction::Transaction (SqliteDatabase& databaseToUse, bool beginNow)
    : database (databaseToUse)
{
    if (beginNow)
        begin();
}

SqliteDatabase::Transaction::~Transaction()
{
    if (begun && ! done)
        database.execute ("ROLLBACK");
}

void SqliteDatabase::Transaction::begin()
{
    // Tried once: a database another program holds is written without it rather than waited
    // for again at every change.
    if (! tried)
    {
        tried = true;
        // IMMEDIATE takes the write lock here rather than at the first change. If that fails,
        // begun stays false, each change commits by itself, and commit() has nothing to do.
        begun = database.execute ("BEGIN IMMEDIATE").wasOk();
    }
}

bool SqliteDatabase::Transaction::commit()
{
    if (! begun || done)
        return true;

    done = true;

    if (database.execute ("COMMIT").wasOk())
        return true;

    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
    database.execute ("ROLLBACK");
    return false;
}

} // namespace orvane
