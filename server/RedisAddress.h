#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rd::server {

/// Where the Redis store lives: redis://[[user]:password@]host[:port][/db].
struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    int database = 0;
    std::string user;
    std::string password;

    /// Nothing when the text is not such an address.
    static std::optional<RedisAddress> Parse(std::string_view url);
    /// The address for log lines: never the password.
    std::string Redacted() const;
};

} // namespace rd::server
