#pragma once

#include "Ranking.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rd::server {

/// Where best scores, nicknames and log lines live. Every call is thread-safe and throws StoreError on failure;
/// a call that returns has made its change durable as far as the store promises.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    /// Keeps the higher of the stored and the sent score; the nickname always updates. Nothing changes for a
    /// banned account.
    virtual void Send(std::string_view account, std::string_view nickname, std::int32_t score) = 0;
    /// Send that tells whether it was taken: false, and nothing changed, when the account is banned. A store
    /// without bans takes every Send.
    virtual bool SendUnlessBanned(std::string_view account, std::string_view nickname, std::int32_t score)
    {
        Send(account, nickname, score);
        return true;
    }
    /// Appends one log line; the oldest lines go once the store's cap is reached.
    virtual void Log(std::string_view account, std::string_view contents) = 0;
    /// The account's best score, or nothing for an account never seen.
    virtual std::optional<std::int32_t> Receive(std::string_view account) = 0;
    /// The account's standing and the first `top` rows of the ranking.
    virtual Ranking ReceiveAll(std::string_view account, std::size_t top) = 0;
    /// How many log lines are kept now.
    virtual std::size_t LogLength() = 0;
    /// A short description for the start-up line, without secrets.
    virtual std::string Describe() const = 0;
};

} // namespace rd::server
