/*
 * Turns raw client text into values fit to store, or refuses it. ParseScore and IsValidAccount
 * judge plain ASCII, while CleanNickname and CleanLogContents both hand their text to CleanText,
 * which decodes UTF-8 one character at a time, drops what must not be shown and counts what is
 * kept. Refusal is an empty optional, so an empty string is still a success. No state is kept
 * between calls.
 */
#include "InputRules.h"

#include <algorithm>

namespace rd::server {

std::optional<std::int32_t> InputRules::ParseScore(std::string_view text)
{
    // Must come first: the size() - 1 below would wrap around on empty text. That bound keeps one
    // digit when all are zeros, so "000" becomes "0" and parses as 0.
    if (text.empty()) {
        return std::nullopt;
    }
    // Leading zeros change nothing; what follows them is at most ten digits, so the sum cannot overflow.
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
    if (text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // Ten digits can still exceed the range: 2147483648 passes the length test and is refused
    // here.
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

bool InputRules::IsValidAccount(std::string_view account)
{
    if (account.empty() || account.size() > maxAccountLength) {
        return false;
    }
    for (char c : account) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> InputRules::CleanNickname(std::string_view raw)
{
    bool visible = false;
    auto cleaned = CleanText(raw, maxNicknameChars, &visible);
    // Refused text stays refused; the default name replaces only text that decoded well. Empty
    // input cleans to an empty string with visible still false, so it gets the default too.
    if (cleaned && !visible) {
        return std::string(defaultNickname);
    }
    return cleaned;
}

std::optional<std::string> InputRules::CleanLogContents(std::string_view raw)
{
    return CleanText(raw, maxLogChars);
}

namespace {

// Controls and the bidirectional overrides that could flip the order of a ranking row on screen.
bool IsDropped(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

// Characters that show nothing: spaces, zero-width and format characters, and the Hangul fillers. A
// nickname of only these would be a blank row in the ranking.
bool IsInvisible(char32_t cp)
{
    return cp == 0x20 || cp == 0xA0 || cp == 0xAD || cp == 0x34F || (cp >= 0x115F && cp <= 0x1160) ||
           cp == 0x1680 || (cp >= 0x17B4 && cp <= 0x17B5) || (cp >= 0x180B && cp <= 0x180F) ||
           (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) ||
           cp == 0x2800 || cp == 0x3000 || cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF ||
           cp == 0xFFA0 || (cp >= 0xFFF0 && cp <= 0xFFFB) || (cp >= 0x1D173 && cp <= 0x1D17A) ||
           (cp >= 0xE0000 && cp <= 0xE0FFF);
}

} // namespace

std::optional<std::string> InputRules::CleanText(std::string_view raw, std::size_t maxChars, bool* visible)
{
    std::string out;
    // Characters are copied whole or left out, so the result never outgrows the input.
    out.reserve(raw.size());
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        auto lead = static_cast<unsigned char>(raw[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        // The smallest code point that needs this many bytes. E0 80 AF decodes to 0x2F, below
        // 0x800, and is refused as overlong.
        char32_t min = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
            min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            min = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off at the end of the text is refused before its missing bytes are read.
        if (i + length > raw.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(raw[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            // Each continuation byte adds six bits: EA B0 80 starts as 0xA, becomes 0x2B0, then
            // 0xAC00.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past Unicode are not UTF-8.
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return std::nullopt;
        }
        // Dropped characters don't count towards maxChars. The flag below is only ever raised, so
        // the caller must start it at false.
        if (!IsDropped(cp)) {
            if (++chars > maxChars) {
                return std::nullopt;
            }
            out.append(raw.substr(i, length));
            if (visible && !IsInvisible(cp)) {
                *visible = true;
            }
        }
        i += length;
    }
    return out;
}

} // namespace rd::server
