#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace rd::server {

/// One SQLite connection, used by one thread at a time.
class SqliteDb {
public:
    /// Opens (and creates) the file; throws StoreError when it cannot.
    explicit SqliteDb(const std::string& path);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    /// Runs fixed SQL text (schema, pragmas, transaction control); throws StoreError on failure.
    void Exec(std::string_view sql);
    /// The raw handle, for preparing statements.
    sqlite3* Handle() const { return db; }

private:
    sqlite3* db = nullptr;
};

} // namespace rd::server
