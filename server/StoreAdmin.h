#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rd::server {

/// The operator's hand on a store, beside the servers that use it. Every call is one atomic change (or read)
/// and throws StoreError on failure; false means the account is not there to act on.
class StoreAdmin {
public:
    struct Row {
        std::int64_t rank = 0;
        std::string account;
        std::string nickname;
        std::int32_t score = 0;
    };

    virtual ~StoreAdmin() = default;

    /// The first count rows of the ranking, best first.
    virtual std::vector<Row> Top(std::size_t count) = 0;
    /// Drops the account's score and nickname; false when it has no score.
    virtual bool Remove(std::string_view account) = 0;
    /// Refuses the account's Sends from now on and drops its score; false when it has no score and is not
    /// banned already.
    virtual bool Ban(std::string_view account) = 0;
    /// Takes Sends from the account again; false when it is not banned.
    virtual bool Unban(std::string_view account) = 0;
    /// Sets the nickname the ranking shows; false when the account has no score.
    virtual bool Rename(std::string_view account, std::string_view nickname) = 0;
};

} // namespace rd::server
