#include "FormFields.h"

namespace rd::server {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::string> FormFields::Unescape(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else if (c == '%') {
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<FormFields> FormFields::Parse(std::string_view text)
{
    FormFields result;
    while (!text.empty()) {
        std::size_t end = text.find('&');
        std::string_view pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (pair.empty()) {
            continue;
        }
        if (result.fields.size() == maxFields) {
            return std::nullopt;
        }
        std::size_t equals = pair.find('=');
        auto name = Unescape(pair.substr(0, equals), true);
        auto value = Unescape(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
        if (!name || !value) {
            return std::nullopt;
        }
        result.fields.emplace_back(std::move(*name), std::move(*value));
    }
    return result;
}

std::optional<std::string> FormFields::Single(std::string_view name) const
{
    const std::string* found = nullptr;
    for (const auto& [key, value] : fields) {
        if (key == name) {
            if (found) {
                return std::nullopt;
            }
            found = &value;
        }
    }
    return found ? std::optional<std::string>(*found) : std::nullopt;
}

} // namespace rd::server
