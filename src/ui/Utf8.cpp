/*
 * Steps through text by bytes without decoding or validating it: a character runs until the next
 * byte that isn't of the form 10xxxxxx, and both Length and PrefixBytes advance by what
 * CharacterBytes returns.
 */
#include "ui/Utf8.h"

namespace rd {

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
} // namespace

std::size_t Utf8::CharacterBytes(std::string_view text, std::size_t index)
{
    if (index >= text.size())
        return 0;
    // The first byte is taken unchecked, so a step is never 0 and the callers' loops end.
    std::size_t end = index + 1;
    while (end < text.size() && IsContinuation(text[end]))
        ++end;
    return end - index;
}

std::size_t Utf8::Length(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += CharacterBytes(text, i))
        ++count;
    return count;
}

std::size_t Utf8::PrefixBytes(std::string_view text, std::size_t count)
{
    std::size_t i = 0;
    for (; i < text.size() && count > 0; --count)
        i += CharacterBytes(text, i);
    return i;
}

std::size_t Utf8::LastCharacterStart(std::string_view text)
{
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        if (!IsContinuation(text[i]))
            return i;
    }
    return 0;
}

} // namespace rd
