#pragma once

#include <string>

namespace rd::server {

class SqliteDb;

/// The tables of the SQLite store and how every connection to it waits for the others.
class SqliteSchema {
public:
    /// How long a connection waits for another's write lock before the call fails.
    static constexpr int busyTimeoutMs = 5000;
    /// The operator's change count; a missing row is 0.
    static constexpr const char* selectEdits = "SELECT count FROM edits WHERE id = 1";
    /// Counts one change of the operator's, inside its transaction.
    static constexpr const char* countEdit =
        "INSERT INTO edits(id, count) VALUES(1, 1) ON CONFLICT(id) DO UPDATE SET count = count + 1";

    /// Switches the file to write-ahead logging and creates what is missing; throws StoreError.
    static void Prepare(SqliteDb& db, const std::string& path);
    /// Sets the busy timeout on one connection.
    static void WaitForLocks(SqliteDb& db);
};

} // namespace rd::server
