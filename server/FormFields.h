#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rd::server {

/// The fields of a URL-encoded form or query string, decoded strictly.
class FormFields {
public:
    /// More fields than this make the text unreadable; the game sends at most three.
    static constexpr std::size_t maxFields = 16;

    /// Nothing when a percent escape is broken or there are too many fields.
    static std::optional<FormFields> Parse(std::string_view text);

    /// Percent escapes decoded; '+' is a space in a form and itself in a path. Nothing when an escape is broken.
    static std::optional<std::string> Unescape(std::string_view text, bool plusIsSpace);

    /// The value of a field that occurs exactly once; a repeated field is as good as missing.
    std::optional<std::string> Single(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> fields;
};

} // namespace rd::server
