/*
 * Checks text formatting: numbered placeholders, and the "N0" style that rounds to a whole number
 * and groups its digits by thousands. Tables of values and expected texts go through FormatN0 for
 * integers and floating point, then again under other separators. The overload that writes into an
 * existing string is held to the result of the one that returns a string. The separator is engine
 * state, so a test that changes it relies on the fixture for a fresh start.
 */
#include "core/Debug.h"
#include "core/Format.h"
#include "support/EngineFixture.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace rd {
namespace {

// The separator belongs to the engine: each test starts from the default one.
class FormatTest : public EngineFixture {};

TEST_F(FormatTest, PositionalArguments)
{
    EXPECT_EQ(Format("{0} wave {1}, {0} again", "next", 3), "next wave 3, next again");
    EXPECT_EQ(FormatRuntime("{1} / {0}", 10, 7), "7 / 10");
}

TEST_F(FormatTest, BadRuntimePatternIsLoggedAndShownAsIs)
{
    // One argument means only index 0 exists, so {1} has nothing to show. The next pattern fails
    // for its missing brace instead.
    EXPECT_EQ(FormatRuntime("Gold {1}", 5), "Gold {1}");
    EXPECT_EQ(FormatRuntime("Gold {0", 5), "Gold {0");
    EXPECT_EQ(Debug::Lines().size(), 2u);
    EXPECT_EQ(Debug::Lines().front().level, Debug::Level::Error);
}

TEST_F(FormatTest, N0OfWholeNumbers)
{
    struct Case {
        long long value;
        const char* text;
    };
    // The limits matter because LLONG_MIN has no positive counterpart in long long: negating it to
    // print the digits would overflow.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {2001, "2,001"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-999, "-999"},
        {-1234, "-1,234"},
        {-100000, "-100,000"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
        {LLONG_MAX, "9,223,372,036,854,775,807"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatN0(c.value), c.text) << c.value;
    EXPECT_EQ(FormatN0(12345), "12,345");
    EXPECT_EQ(FormatN0(static_cast<short>(-4321)), "-4,321");
    EXPECT_EQ(FormatN0(4000000000u), "4,000,000,000");
    EXPECT_EQ(FormatN0(ULLONG_MAX), "18,446,744,073,709,551,615");
}

TEST_F(FormatTest, N0RoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        const char* text;
    };
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it rounds to 1, so
    // rounding by floor(v + 0.5) would print "1". -0.4 must lose its sign along with its fraction,
    // and 1e20 is too big for a 64-bit integer.
    const Case cases[] = {
        {99.5, "100"},
        {1000.4, "1,000"},
        {999.5, "1,000"},
        {0.5, "1"},
        {2.5, "3"},
        {0.49999999999999994, "0"},
        {-0.4, "0"},
        {-0.5, "-1"},
        {-1234.5, "-1,235"},
        {1e15, "1,000,000,000,000,000"},
        {1e20, "100,000,000,000,000,000,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatN0(c.value), c.text) << c.value;
    EXPECT_EQ(FormatN0(99.5f), "100");
    EXPECT_EQ(FormatN0(12344.6f), "12,345");
}

TEST_F(FormatTest, N0FollowsTheSeparator)
{
    struct Case {
        const char* separator;
        const char* text;
    };
    // A separator is a string, not a char: it may be empty, or take several bytes as U+202F does
    // in UTF-8.
    const Case cases[] = {
        {".", "-1.234.567"},
        {" ", "-1 234 567"},
        {"", "-1234567"},
        {"\u202F", "-1\u202F234\u202F567"},
        {",", "-1,234,567"},
    };
    for (const Case& c : cases) {
        SetThousandsSeparator(c.separator);
        EXPECT_EQ(ThousandsSeparator(), c.separator);
        EXPECT_EQ(FormatN0(-1234567), c.text);
        EXPECT_EQ(FormatN0(-1234567.2), c.text);
    }
    SetThousandsSeparator(".");
    EXPECT_EQ(FormatN0(999), "999");
}

// The quick writer must read exactly as the general "N0" does, in every culture.
TEST_F(FormatTest, N0IntoTextReadsAsTheGeneralN0)
{
    // The values cover both zeros, halves, numbers beyond the 64-bit integer range, infinities and
    // NaN.
    const float values[] = {0.0f, -0.0f, -0.4f, 0.5f, -0.5f, 2.5f, 999.0f, 1000.0f, -1234.5f, 99999.6f, 1234567.0f,
                            3.0e9f, -7.5e17f, 2.0e18f, 3.0e38f, INFINITY, -INFINITY, NAN};
    // One string serves all the calls, so the writer must replace what the last value left there.
    std::string text;
    for (const char* separator : {",", ".", " ", "", "\u202f"}) {
        SetThousandsSeparator(separator);
        for (float v : values) {
            FormatN0(static_cast<double>(v), text);
            EXPECT_EQ(text, FormatN0(static_cast<double>(v))) << v << " with '" << separator << "'";
        }
    }
}

} // namespace
} // namespace rd
