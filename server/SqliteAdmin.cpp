/*
 * Edits the score file from outside the server process. A change runs as a callable inside Edit,
 * which opens a write transaction, lets the callable check that the account is there, and commits.
 * When rows were changed, the edit count goes up in the same transaction, so the server sees the
 * new rows and the new count together. Top only reads and needs no transaction of its own.
 */
#include "SqliteAdmin.h"

#include "SqliteSchema.h"
#include "SqliteStatement.h"
#include "StoreError.h"

#include <filesystem>
#include <fmt/format.h>

namespace rd::server {

namespace {

constexpr const char* hasScore = "SELECT 1 FROM players WHERE account = ?";
constexpr const char* isBanned = "SELECT 1 FROM banned WHERE account = ?";
constexpr const char* dropScore = "DELETE FROM players WHERE account = ?";

// Opening creates a missing file, and an empty store made by a typo would only hide it.
const std::string& Existing(const std::string& path)
{
    // With an error code the check does not throw, so a path that cannot be examined is reported
    // as a missing store too.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw StoreError(fmt::format("no score store at {}", path));
    }
    return path;
}

} // namespace

SqliteAdmin::SqliteAdmin(const std::string& path) : db(Existing(path))
{
    SqliteSchema::Prepare(db, path);
}

// The callable returns false when the account gives it nothing to change; the transaction then
// commits empty, the count stays, and the caller gets that false.
template <class Change>
bool SqliteAdmin::Edit(Change&& change)
{
    // IMMEDIATE takes the write lock before reading, so nothing can change between the check and the change.
    db.Exec("BEGIN IMMEDIATE");
    try {
        bool done = change();
        if (done) {
            SqliteStatement(db.Handle(), SqliteSchema::countEdit).Step();
        }
        db.Exec("COMMIT");
        return done;
    } catch (...) {
        try {
            db.Exec("ROLLBACK");
        } catch (const StoreError&) {
            // A failed COMMIT may have closed the transaction already.
        }
        throw;
    }
}

// The statement is finalized on return, so no read is still open when Edit commits.
bool SqliteAdmin::Has(const char* sql, std::string_view account)
{
    SqliteStatement select(db.Handle(), sql);
    select.Bind(1, account);
    return select.Step();
}

void SqliteAdmin::Run(const char* sql, std::string_view account)
{
    SqliteStatement statement(db.Handle(), sql);
    statement.Bind(1, account).Step();
}

std::vector<StoreAdmin::Row> SqliteAdmin::Top(std::size_t count)
{
    SqliteStatement select(db.Handle(),
                           "SELECT account, nickname, score FROM players ORDER BY score DESC, reached LIMIT ?");
    select.Bind(1, static_cast<std::int64_t>(count));
    std::vector<Row> rows;
    while (select.Step()) {
        // The size is read before the row is added, so the first row gets rank 1; equal scores
        // still get different ranks, by reached.
        rows.push_back({static_cast<std::int64_t>(rows.size()) + 1, select.Text(0), select.Text(1),
                        static_cast<std::int32_t>(select.Int(2))});
    }
    return rows;
}

bool SqliteAdmin::Remove(std::string_view account)
{
    return Edit([&] {
        if (!Has(hasScore, account)) {
            return false;
        }
        Run(dropScore, account);
        return true;
    });
}

// Banning an already banned account succeeds again and still counts as an edit.
bool SqliteAdmin::Ban(std::string_view account)
{
    return Edit([&] {
        if (!Has(hasScore, account) && !Has(isBanned, account)) {
            return false;
        }
        Run("INSERT OR IGNORE INTO banned(account) VALUES(?)", account);
        Run(dropScore, account);
        return true;
    });
}

bool SqliteAdmin::Unban(std::string_view account)
{
    return Edit([&] {
        if (!Has(isBanned, account)) {
            return false;
        }
        Run("DELETE FROM banned WHERE account = ?", account);
        return true;
    });
}

bool SqliteAdmin::Rename(std::string_view account, std::string_view nickname)
{
    return Edit([&] {
        if (!Has(hasScore, account)) {
            return false;
        }
        SqliteStatement update(db.Handle(), "UPDATE players SET nickname = ? WHERE account = ?");
        // Score and reached stay as they are, so a new nickname does not move the account in the
        // ranking.
        update.Bind(1, nickname).Bind(2, account).Step();
        return true;
    });
}

} // namespace rd::server
