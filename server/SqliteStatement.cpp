/*
 * Wraps a SQLite statement through prepare, bind, step and reset, so that long-lived statements
 * can be run again without compiling them anew.
 */
#include "SqliteStatement.h"

#include "StoreError.h"

#include <fmt/format.h>
#include <sqlite3.h>

namespace rd::server {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db(db)
{
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
        // The destructor does not run after this throw, but a failed prepare leaves no statement
        // to free.
        throw StoreError(fmt::format("SQLite could not prepare a statement: {}", sqlite3_errmsg(db)));
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(statement, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value)
{
    // SQLite copies the text here, so the caller's view may end before Step.
    sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

bool SqliteStatement::Step()
{
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    std::string message = sqlite3_errmsg(db);
    // Resetting ends the failed run, so the statement does not stay active in its transaction.
    sqlite3_reset(statement);
    throw StoreError(fmt::format("SQLite failed: {}", message));
}

void SqliteStatement::Reset()
{
    sqlite3_reset(statement);
    // A reset alone keeps the old parameter values.
    sqlite3_clear_bindings(statement);
}

std::int64_t SqliteStatement::Int(int index) const
{
    return sqlite3_column_int64(statement, index);
}

std::string SqliteStatement::Text(int index) const
{
    auto text = sqlite3_column_text(statement, index);
    // The size is asked after the text, since fetching the text may convert it; a NULL column
    // becomes an empty string.
    int size = sqlite3_column_bytes(statement, index);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

} // namespace rd::server
