/*
 * Brings a store file into the state the statements elsewhere rely on: write-ahead logging on,
 * tables and index present. The logging mode stays with the file, but the busy timeout belongs to
 * a connection, so other connections have to call WaitForLocks themselves.
 */
#include "SqliteSchema.h"

#include "SqliteDb.h"
#include "SqliteStatement.h"
#include "StoreError.h"

#include <fmt/format.h>

namespace rd::server {

namespace {

// edits counts the operator's changes, so a running server knows when to rebuild its rank index.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  account TEXT PRIMARY KEY NOT NULL,
  nickname TEXT NOT NULL,
  score INTEGER NOT NULL,
  reached INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS playersByRank ON players(score DESC, reached, nickname);
CREATE TABLE IF NOT EXISTS log(
  id INTEGER PRIMARY KEY,
  time INTEGER NOT NULL,
  account TEXT NOT NULL,
  contents TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS banned(
  account TEXT PRIMARY KEY NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS edits(
  id INTEGER PRIMARY KEY CHECK (id = 1),
  count INTEGER NOT NULL
);
)sql";

} // namespace

void SqliteSchema::Prepare(SqliteDb& db, const std::string& path)
{
    SqliteStatement journal(db.Handle(), "PRAGMA journal_mode = WAL");
    if (!journal.Step() || journal.Text(0) != "wal") {
        throw StoreError(fmt::format("{} cannot use write-ahead logging", path));
    }
    journal.Reset();
    WaitForLocks(db);
    // IF NOT EXISTS lets this run on a filled store at each start.
    db.Exec(schema);
}

void SqliteSchema::WaitForLocks(SqliteDb& db)
{
    db.Exec(fmt::format("PRAGMA busy_timeout = {};", busyTimeoutMs));
}

} // namespace rd::server
