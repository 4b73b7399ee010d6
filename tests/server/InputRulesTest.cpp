#include "FormFields.h"
#include "InputRules.h"
#include "RateLimiter.h"
#include "RedisAddress.h"

#include <gtest/gtest.h>

namespace rd::server {
namespace {

TEST(InputRulesTest, ScoreIsPlainDecimalWithinInt32)
{
    struct Case {
        std::string_view text;
        std::optional<std::int32_t> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"120", 120},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"9999999999", std::nullopt},
        {"00000000042", 42}, // leading zeros are still a plain decimal in range
        {"0000000000000000000000000000002147483647", 2147483647},
        {"0000000000000000000000000000002147483648", std::nullopt},
        {"00000000000", 0},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e3", std::nullopt},
        {"12.0", std::nullopt},
        {"0x10", std::nullopt},
        {"١٢", std::nullopt}, // Arabic-Indic digits are not ASCII digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputRules::ParseScore(c.text), c.expected) << "score text \"" << c.text << "\"";
    }
}

TEST(InputRulesTest, AccountIsShortAndUrlSafe)
{
    const std::pair<std::string, bool> cases[] = {
        {"headless-device", true},
        {"a", true},
        {"0123456789abcdef0123456789abcdef", true},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", true},
        {"dev_1.2", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"dev 1", false},
        {"x'; DROP TABLE players;--", false},
        {"../etc/passwd", false},
        {"a&score=1", false},
        {"a%20", false},
        {"한국", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [account, ok] : cases) {
        EXPECT_EQ(InputRules::IsValidAccount(account), ok) << "account \"" << account << "\"";
    }
}

TEST(InputRulesTest, NicknameIsUtf8OfAtMost24CharactersWithoutControls)
{
    std::string hangul24;
    for (int i = 0; i < 24; ++i) {
        hangul24 += "가";
    }
    struct Case {
        std::string raw;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Kim", "Kim"},
        {"김철수", "김철수"},
        {hangul24, hangul24},
        {hangul24 + "가", std::nullopt},
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'a'), std::nullopt},
        {"Ki\x01m\x7F\n", "Kim"},
        {std::string(24, 'a') + "\t\r", std::string(24, 'a')}, // counted after stripping
        {"a\xC2\x85" "b", "ab"},                                 // C1 control NEL
        {"ab\xE2\x80\xAE" "cd", "abcd"},                         // right-to-left override
        {"\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE"},                // one character outside the BMP
        {"", "GUEST"},
        {"\x01\x02", "GUEST"},
        {"   ", "GUEST"},                                         // spaces only
        {"\xE2\x80\x8B\xE2\x80\x8D\xEF\xBB\xBF", "GUEST"},             // zero-width space, joiner, BOM
        {"\xE3\x85\xA4\xE3\x85\xA4", "GUEST"},                         // Hangul fillers
        {"\xE3\x80\x80\xC2\xAD\xE2\x81\xA0", "GUEST"},               // ideographic space, soft hyphen, word joiner
        {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},                       // one visible letter keeps the rest
        {"a\"b\\c<d>", "a\"b\\c<d>"}, // the JSON writer escapes; nothing to refuse
        {"\xFF", std::nullopt},
        {"\xC0\xAF", std::nullopt},         // overlong '/'
        {"\xE0\x80\xAF", std::nullopt},     // overlong '/'
        {"\xED\xA0\x80", std::nullopt},     // UTF-16 surrogate
        {"\xF4\x90\x80\x80", std::nullopt}, // past U+10FFFF
        {"ab\xE2\x82", std::nullopt},       // cut short
        {"\x80", std::nullopt},             // stray continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputRules::CleanNickname(c.raw), c.expected) << "nickname \"" << c.raw << "\"";
    }
}

TEST(InputRulesTest, LogContentsAllowEmptyButNotLong)
{
    EXPECT_EQ(InputRules::CleanLogContents(""), "");
    EXPECT_EQ(InputRules::CleanLogContents("Game in"), "Game in");
    EXPECT_EQ(InputRules::CleanLogContents(std::string(500, 'x')), std::string(500, 'x'));
    EXPECT_EQ(InputRules::CleanLogContents(std::string(501, 'x')), std::nullopt);
    EXPECT_EQ(InputRules::CleanLogContents("\xFE"), std::nullopt);
}

TEST(FormFieldsTest, DecodesStrictlyAndRefusesAmbiguity)
{
    auto form = FormFields::Parse("nickname=Kim+Jr&account=dev%2D1&score=120&&empty=&flag");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Single("nickname"), "Kim Jr");
    EXPECT_EQ(form->Single("account"), "dev-1");
    EXPECT_EQ(form->Single("score"), "120");
    EXPECT_EQ(form->Single("empty"), "");
    EXPECT_EQ(form->Single("flag"), "");
    EXPECT_EQ(form->Single("missing"), std::nullopt);

    auto repeated = FormFields::Parse("score=1&score=999");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->Single("score"), std::nullopt);

    for (std::string_view bad : {"a=%", "a=%4", "a=%G1", "a=%%41", "%zz=1"}) {
        EXPECT_FALSE(FormFields::Parse(bad)) << bad;
    }
    std::string many;
    for (std::size_t i = 0; i <= FormFields::maxFields; ++i) {
        many += "f" + std::to_string(i) + "=1&";
    }
    EXPECT_FALSE(FormFields::Parse(many));
}

TEST(RateLimiterTest, BucketEmptiesThenRefillsAtTheRate)
{
    RateLimiter limiter(10, 3);
    auto start = RateLimiter::Clock::now();
    using std::chrono::milliseconds;
    // Burst of 3, then empty; 10 per second brings one token back every 100 ms.
    EXPECT_TRUE(limiter.Allow("a", start));
    EXPECT_TRUE(limiter.Allow("a", start));
    EXPECT_TRUE(limiter.Allow("a", start));
    EXPECT_FALSE(limiter.Allow("a", start));
    EXPECT_FALSE(limiter.Allow("a", start + milliseconds(50)));
    EXPECT_TRUE(limiter.Allow("b", start)) << "another client has its own bucket";
    EXPECT_TRUE(limiter.Allow("a", start + milliseconds(160)));
    EXPECT_FALSE(limiter.Allow("a", start + milliseconds(160)));
    // A long pause refills only up to the burst.
    auto later = start + std::chrono::seconds(60);
    int allowed = 0;
    while (limiter.Allow("a", later) && allowed < 10) {
        ++allowed;
    }
    EXPECT_EQ(allowed, 3);
}

TEST(RateLimiterTest, ManyAddressesStayWithinMemoryWhileAFlooderStaysDry)
{
    RateLimiter limiter(1, 2, 320);
    auto now = RateLimiter::Clock::now();
    EXPECT_TRUE(limiter.Allow("flooder", now));
    EXPECT_TRUE(limiter.Allow("flooder", now));
    // Thousands of one-off addresses (each with a full bucket of its own) while the flooder keeps knocking:
    // the table stays bounded, and eviction does not hand the flooder a fresh bucket.
    for (int i = 1; i <= 5000; ++i) {
        auto at = now + std::chrono::microseconds(i);
        EXPECT_TRUE(limiter.Allow("client" + std::to_string(i), at));
        if (i % 10 == 0) {
            EXPECT_FALSE(limiter.Allow("flooder", at)) << "after " << i << " other clients";
        }
    }
    EXPECT_LE(limiter.Clients(), 320u);
}

TEST(RateLimiterTest, ClientKeyGroupsAnIpv6HostByItsPrefix)
{
    EXPECT_EQ(RateLimiter::ClientKey("203.0.113.7"), "203.0.113.7");
    EXPECT_EQ(RateLimiter::ClientKey("::ffff:203.0.113.7"), "203.0.113.7");
    EXPECT_EQ(RateLimiter::ClientKey("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
    EXPECT_EQ(RateLimiter::ClientKey("2001:db8:1:2:bbbb::9"), "2001:db8:1:2::/64");
}

TEST(RedisAddressTest, ParsesTheUsualFormsAndNeverShowsThePassword)
{
    auto plain = RedisAddress::Parse("redis://10.0.0.5");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host, "10.0.0.5");
    EXPECT_EQ(plain->port, 6379);
    EXPECT_EQ(plain->database, 0);

    auto full = RedisAddress::Parse("redis://scores:s%40cret@cache.local:6380/2");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->user, "scores");
    EXPECT_EQ(full->password, "s@cret");
    EXPECT_EQ(full->host, "cache.local");
    EXPECT_EQ(full->port, 6380);
    EXPECT_EQ(full->database, 2);
    EXPECT_EQ(full->Redacted().find("cret"), std::string::npos);

    auto passwordOnly = RedisAddress::Parse("redis://secret@[::1]:7000");
    ASSERT_TRUE(passwordOnly);
    EXPECT_EQ(passwordOnly->user, "");
    EXPECT_EQ(passwordOnly->password, "secret");
    EXPECT_EQ(passwordOnly->host, "::1");
    EXPECT_EQ(passwordOnly->Redacted(), "redis://:***@[::1]:7000/0");

    for (std::string_view bad : {"http://host", "redis://", "redis://host:0", "redis://host:99999", "redis://host:x",
                                 "redis://host/db", "redis://[::1"}) {
        EXPECT_FALSE(RedisAddress::Parse(bad)) << bad;
    }
}

} // namespace
} // namespace rd::server
