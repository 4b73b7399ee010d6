#pragma once
#include <cstddef>
#include <string_view>

namespace rd {

// Character counting on UTF-8 text, for limits the player sees ("at most 8 letters" means 8 Hangul
// syllables as well as 8 Latin letters). A character is a lead byte with its continuation bytes; a
// stray continuation byte counts as a character of its own, so broken input never loops or splits.
class Utf8 {
public:
    // Number of characters.
    static std::size_t Length(std::string_view text);
    // Bytes taken by the first count characters (all of the text when it has fewer).
    static std::size_t PrefixBytes(std::string_view text, std::size_t count);
    // Byte length of the character starting at index (at least 1 while index is inside the text).
    static std::size_t CharacterBytes(std::string_view text, std::size_t index);
    // Byte index where the last character starts (0 for empty text).
    static std::size_t LastCharacterStart(std::string_view text);
};

} // namespace rd
