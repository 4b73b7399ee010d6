#include "ui/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace rd {
namespace {

TEST(Utf8, CountsAndCutsWholeCharacters)
{
    struct Case {
        std::string text;
        std::size_t length;
        std::size_t firstTwoBytes;
        std::size_t lastStart;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"GUEST", 5, 2, 4},
        {"닉네임", 3, 6, 6},
        {"A한b", 3, 4, 4},
        {"★x", 2, 4, 3},
        // An emoji outside the basic plane takes four bytes.
        {"😀😀", 2, 8, 4},
        // Broken input: a stray continuation byte is a character of its own, a cut-off lead keeps
        // what follows it.
        {"\x80" "a", 2, 2, 1},
        {"a\xED\x95", 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8::Length(c.text), c.length);
        EXPECT_EQ(Utf8::PrefixBytes(c.text, 2), c.firstTwoBytes);
        EXPECT_EQ(Utf8::LastCharacterStart(c.text), c.lastStart);
    }
}

} // namespace
} // namespace rd
