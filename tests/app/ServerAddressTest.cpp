/*
 * Runs a table of URLs through ServerAddress::Parse, then feeds parsed hosts to LocalAddresses,
 * which must return the matching address of this machine or nothing. InterfaceAddress supplies a
 * real IPv4 address of the running machine for the last check, which is skipped where there is
 * none.
 */
#include "app/ServerAddress.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <netdb.h>
#include <optional>

namespace rd {
namespace {

TEST(ServerAddressTest, ParsesThePlainHttpAddressesTheGameTalksTo)
{
    struct Case {
        const char* url;
        std::optional<std::pair<std::string, int>> expected;
    };
    // A missing port becomes 80, brackets around an IPv6 host are dropped and the host keeps its
    // letter case. Ports 0 and 65536 lie just outside the accepted range.
    const Case cases[] = {
        {"http://127.0.0.1:15003/", std::pair<std::string, int>{"127.0.0.1", 15003}},
        {"HTTP://Localhost:8080", std::pair<std::string, int>{"Localhost", 8080}},
        {"http://example.test/scores/", std::pair<std::string, int>{"example.test", 80}},
        {"http://[::1]:15003/", std::pair<std::string, int>{"::1", 15003}},
        {"http://[::1]/", std::pair<std::string, int>{"::1", 80}},
        {"http://10.0.0.7:9000?x=1", std::pair<std::string, int>{"10.0.0.7", 9000}},
        {"https://127.0.0.1:15003/", std::nullopt},
        {"127.0.0.1:15003", std::nullopt},
        {"http://", std::nullopt},
        {"http://:15003/", std::nullopt},
        {"http://127.0.0.1:0/", std::nullopt},
        {"http://127.0.0.1:65536/", std::nullopt},
        {"http://127.0.0.1:15x/", std::nullopt},
        {"http://[::1/", std::nullopt},
        {"http://[::1]x/", std::nullopt},
        {"http://user@127.0.0.1/", std::nullopt},
    };
    for (const Case& c : cases) {
        auto address = ServerAddress::Parse(c.url);
        // Stops at the first mismatch, so expected is dereferenced below only when it holds a
        // value.
        ASSERT_EQ(address.has_value(), c.expected.has_value()) << c.url;
        if (address) {
            EXPECT_EQ(address->host(), c.expected->first) << c.url;
            EXPECT_EQ(address->port(), c.expected->second) << c.url;
        }
    }
}

// An address of one of this machine's interfaces other than loopback, or "" when it has none.
std::string InterfaceAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::string found;
    for (ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
        // An entry may have no address at all, and the AF_INET check is what makes the sockaddr_in
        // size below right.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[NI_MAXHOST] = {};
        // If this fails, text stays empty, found stays empty too, and the loop moves on to the
        // next entry.
        getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), text, sizeof text, nullptr, 0, NI_NUMERICHOST);
        if (std::string(text).rfind("127.", 0) != 0)
            found = text;
    }
    freeifaddrs(list);
    return found;
}

// Numeric hosts only: resolving them sends nothing anywhere.
TEST(ServerAddressTest, KnowsTheAddressesOfThisMachine)
{
    auto local = [](const std::string& host) {
        // The result is dereferenced unchecked, so host must parse; IPv6 needs its brackets.
        return ServerAddress::Parse("http://" + host + "/")->LocalAddresses();
    };
    EXPECT_EQ(local("127.0.0.1"), std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(local("127.1.2.3"), std::vector<std::string>{"127.1.2.3"});
    EXPECT_EQ(local("[::1]"), std::vector<std::string>{"::1"});
    // This and the next address come from ranges reserved for documentation, so no interface
    // should carry them.
    EXPECT_TRUE(local("192.0.2.1").empty());
    EXPECT_TRUE(local("[2001:db8::1]").empty());
    std::vector<std::string> named = local("localhost");
    ASSERT_FALSE(named.empty());
    // Only the first entry is fixed; others such as ::1 may follow.
    EXPECT_EQ(named.front(), "127.0.0.1");
    if (std::string mine = InterfaceAddress(); !mine.empty()) {
        EXPECT_EQ(local(mine), std::vector<std::string>{mine});
    }
}

} // namespace
} // namespace rd
