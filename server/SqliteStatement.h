#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace rd::server {

/// A prepared statement; values only ever enter it as bound parameters.
class SqliteStatement {
public:
    /// Prepares sql on db; throws StoreError when it does not compile.
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Binds parameter index (1-based) to an integer.
    SqliteStatement& Bind(int index, std::int64_t value);
    /// Binds parameter index (1-based) to a text, copied.
    SqliteStatement& Bind(int index, std::string_view value);
    /// Runs to the next row: true with a row, false when done; throws StoreError on failure.
    bool Step();
    /// Resets for the next use and clears the bindings.
    void Reset();
    /// Integer of column index (0-based) of the current row.
    std::int64_t Int(int index) const;
    /// Text of column index (0-based) of the current row.
    std::string Text(int index) const;

private:
    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

} // namespace rd::server
