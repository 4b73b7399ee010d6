/*
 * Splits a Redis URL into its parts and prints it back without the password. Parse works inwards
 * from both ends: scheme, credentials up to the last @, database after the slash, then host and
 * port from what is left. Parts that are absent keep the defaults of the struct. A malformed part
 * refuses the whole address, so no half-filled one is returned.
 */
#include "RedisAddress.h"

#include <charconv>
#include <fmt/format.h>

namespace rd::server {

namespace {

std::optional<int> Number(std::string_view text, int max)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that isn't a digit, so the end has to be compared as
    // well: "80x" reads 80 but is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        unsigned value = 0;
        // Both hex digits must exist and be used up: "%40" becomes @, while "%4" and "%4g" are
        // refused.
        if (i + 2 >= text.size() || std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr !=
                                        text.data() + i + 3) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(value));
        i += 2;
    }
    return out;
}

} // namespace

std::optional<RedisAddress> RedisAddress::Parse(std::string_view url)
{
    constexpr std::string_view scheme = "redis://";
    if (!url.starts_with(scheme)) {
        return std::nullopt;
    }
    url.remove_prefix(scheme.size());
    RedisAddress address;
    // Searching from the right lets an unescaped @ stand inside the password.
    if (auto at = url.rfind('@'); at != std::string_view::npos) {
        std::string_view credentials = url.substr(0, at);
        url.remove_prefix(at + 1);
        // The split comes before decoding, so a %3A in the user name isn't taken for the
        // separator. Later colons belong to the password.
        auto colon = credentials.find(':');
        auto user = PercentDecoded(credentials.substr(0, colon));
        auto password = PercentDecoded(colon == std::string_view::npos ? "" : credentials.substr(colon + 1));
        if (!user || !password) {
            return std::nullopt;
        }
        address.user = *user;
        address.password = *password;
        if (colon == std::string_view::npos) {
            // redis://secret@host is the usual short form for a password without a user.
            address.password = address.user;
            address.user.clear();
        }
    }
    if (auto slash = url.find('/'); slash != std::string_view::npos) {
        std::string_view db = url.substr(slash + 1);
        url = url.substr(0, slash);
        // A slash with nothing after it keeps database 0.
        if (!db.empty()) {
            auto number = Number(db, 1 << 20);
            if (!number) {
                return std::nullopt;
            }
            address.database = *number;
        }
    }
    std::string_view host = url;
    std::string_view port;
    // An IPv6 host holds colons itself, so it needs brackets to show where the port begins. The
    // brackets are stripped from host.
    if (url.starts_with('[')) {
        auto close = url.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = url.substr(1, close - 1);
        std::string_view rest = url.substr(close + 1);
        if (!rest.empty()) {
            if (!rest.starts_with(':')) {
                return std::nullopt;
            }
            port = rest.substr(1);
        }
    } else if (auto colon = url.find(':'); colon != std::string_view::npos) {
        host = url.substr(0, colon);
        port = url.substr(colon + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    address.host = host;
    // "host:" with nothing after the colon keeps the default port, but an explicit 0 is refused.
    if (!port.empty()) {
        auto number = Number(port, 65535);
        if (!number || *number == 0) {
            return std::nullopt;
        }
        address.port = *number;
    }
    return address;
}

std::string RedisAddress::Redacted() const
{
    std::string credentials = password.empty() ? "" : fmt::format("{}:***@", user);
    // Puts back the brackets Parse removed, so the port can still be told from an IPv6 host.
    bool v6 = host.find(':') != std::string::npos;
    return fmt::format("redis://{}{}{}{}:{}/{}", credentials, v6 ? "[" : "", host, v6 ? "]" : "", port, database);
}

} // namespace rd::server
