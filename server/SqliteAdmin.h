#pragma once

#include "SqliteDb.h"
#include "StoreAdmin.h"

#include <string>

namespace rd::server {

class SqliteStatement;

/// The operator's tools on the SQLite file, beside a server that serves it: each change is one
/// write transaction that waits for the server's as any connection does, and bumps the edit count the
/// server watches to rebuild its rank index.
class SqliteAdmin : public StoreAdmin {
public:
    /// Opens an existing store file; throws StoreError when there is none or it cannot be opened.
    explicit SqliteAdmin(const std::string& path);

    /// See StoreAdmin.
    std::vector<Row> Top(std::size_t count) override;
    /// See StoreAdmin.
    bool Remove(std::string_view account) override;
    /// See StoreAdmin.
    bool Ban(std::string_view account) override;
    /// See StoreAdmin.
    bool Unban(std::string_view account) override;
    /// See StoreAdmin.
    bool Rename(std::string_view account, std::string_view nickname) override;

private:
    template <class Change>
    bool Edit(Change&& change);
    bool Has(const char* sql, std::string_view account);
    void Run(const char* sql, std::string_view account);

    SqliteDb db;
};

} // namespace rd::server
