/*
 * Owns a SQLite connection from open to close and turns failures into StoreError.
 */
#include "SqliteDb.h"

#include "StoreError.h"

#include <fmt/format.h>
#include <sqlite3.h>

namespace rd::server {

SqliteDb::SqliteDb(const std::string& path)
{
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and must be closed;
        // it is null only when memory ran out.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError(fmt::format("cannot open the SQLite file {}: {}", path, message));
    }
    sqlite3_extended_result_codes(db, 1);
}

SqliteDb::~SqliteDb()
{
    sqlite3_close_v2(db);
}

void SqliteDb::Exec(std::string_view sql)
{
    // sqlite3_exec needs a terminating zero, which a view does not promise.
    std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreError(fmt::format("SQLite failed: {}", message));
    }
}

} // namespace rd::server
