#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rd::server {

/// What the score server accepts from a game client; everything else is refused before it reaches a store.
class InputRules {
public:
    /// Longest nickname, in characters, after control characters are stripped.
    static constexpr std::size_t maxNicknameChars = 24;
    /// Longest account; device identifiers are hex digests or UUIDs, well below this.
    static constexpr std::size_t maxAccountLength = 64;
    /// Longest log text, in characters, after control characters are stripped.
    static constexpr std::size_t maxLogChars = 500;
    /// Stored for a nickname that is empty or shows nothing once cleaned, the game's own default name.
    static constexpr std::string_view defaultNickname = "GUEST";

    /// A score is plain decimal digits, 0 to 2147483647, leading zeros allowed; nothing else (sign, spaces,
    /// exponent) passes.
    static std::optional<std::int32_t> ParseScore(std::string_view text);
    /// Accounts travel unescaped in the client's query strings, so only URL-safe letters pass.
    static bool IsValidAccount(std::string_view account);
    /// The nickname to store, or nothing when it is not UTF-8 or too long.
    static std::optional<std::string> CleanNickname(std::string_view raw);
    /// The log text to store, or nothing when it is not UTF-8 or too long.
    static std::optional<std::string> CleanLogContents(std::string_view raw);
    /// Strict UTF-8 with control and bidirectional-override characters dropped; nothing past maxChars.
    /// visible, when given, is set when a kept character shows something.
    static std::optional<std::string> CleanText(std::string_view raw, std::size_t maxChars, bool* visible = nullptr);
};

} // namespace rd::server
