/*
 * Checks the public HTML page at / through a real server on a loopback port, backed by its own
 * SQLite test store. A test fills the store, asks for the page with a chosen Accept-Language and
 * searches the answer's headers and body for exact pieces of text. The choice of language is also
 * tested directly through PublicPage::Choose, without a server. The HEAD test uses RawConnection,
 * because the reader must be told that no body follows the announced length.
 */
#include "PublicPage.h"
#include "RawConnection.h"
#include "RunningServer.h"
#include "TestHttp.h"
#include "TestStore.h"

#include <gtest/gtest.h>
#include <string>

namespace rd::server::test {
namespace {

class PublicPageTest : public ::testing::Test {
protected:
    PublicPageTest() : server(*store.Get(), Options()) {}

    static ServerOptions Options()
    {
        ServerOptions options = RunningServer::Quiet();
        options.latestVersion = "2.3.4.5";
        return options;
    }

    TestHttp::Answer Page(std::string_view acceptLanguage, std::string_view method = "GET")
    {
        std::string request = std::string(method) + " / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        // An empty acceptLanguage sends no header at all, as a client without a stated preference
        // does. The blank line added below ends the headers.
        if (!acceptLanguage.empty()) {
            request += "Accept-Language: " + std::string(acceptLanguage) + "\r\n";
        }
        return TestHttp::Raw(server.Port(), request + "\r\n");
    }

    // The store must stay declared before the server: the server is built from it and is destroyed
    // first, so it stops while the store still exists.
    TestStore store{TestStore::Kind::Sqlite};
    RunningServer server;
};

bool Has(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(PublicPageTest, ShowsTheVersionTheWayToPlayAndTheTopRowsWithNicknamesEscaped)
{
    store.Get()->Send("dev-evil", "<script>alert('x')</script>&\"", 1234567);
    store.Get()->Send("dev-kim", "김철수", 900);
    // These score 100 down to 76, below the two above, so Player0 is third and rank r holds
    // Player(r - 3). Rank 20 is then Player17, and Player18 would be the 21st row, which the page
    // must leave out.
    for (int i = 0; i < 25; ++i) {
        store.Get()->Send("dev-" + std::to_string(i), "Player" + std::to_string(i), 100 - i);
    }

    auto answer = Page("");
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(Has(answer.headers, "Content-Type: text/html; charset=utf-8")) << answer.headers;
    EXPECT_TRUE(Has(answer.headers, "Vary: Accept-Language")) << answer.headers;
    const std::string& page = answer.body;
    EXPECT_TRUE(Has(page, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    EXPECT_TRUE(Has(page, "2.3.4.5"));
    EXPECT_TRUE(Has(page, "href=\"/play/\""));
    // No outside assets: nothing is fetched from another address.
    EXPECT_FALSE(Has(page, "http"));
    EXPECT_FALSE(Has(page, "src="));

    EXPECT_TRUE(Has(page, "<td class=\"rank\">1</td><td class=\"name\">"
                          "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;</td>"
                          "<td class=\"score\">1,234,567</td>"));
    // Holds for the whole page, so it may carry no script of its own either.
    EXPECT_FALSE(Has(page, "<script"));
    EXPECT_TRUE(Has(page, "<td class=\"rank\">2</td><td class=\"name\">김철수</td><td class=\"score\">900</td>"));
    EXPECT_TRUE(Has(page, "<td class=\"rank\">20</td><td class=\"name\">Player17</td>"));
    EXPECT_FALSE(Has(page, "Player18"));
}

TEST_F(PublicPageTest, SpeaksTheLanguageTheBrowserPrefers)
{
    store.Get()->Send("dev-a", "Alpha", 10);
    struct Case {
        const char* acceptLanguage;
        const char* lang;
        const char* words;
    };
    // In the last case French is not offered, so Korean at 0.5 wins over English at 0.4.
    const Case cases[] = {
        {"", "en", "Latest version 2.3.4.5"},
        {"ko-KR,ko;q=0.9,en-US;q=0.8,en;q=0.7", "ko", "최신 버전 2.3.4.5"},
        {"en-US,en;q=0.9,ko;q=0.8", "en", "Play in the browser"},
        {"fr-FR, ko;q=0.5, en;q=0.4", "ko", "브라우저에서 플레이"},
    };
    for (const Case& c : cases) {
        auto answer = Page(c.acceptLanguage);
        ASSERT_EQ(answer.status, 200) << c.acceptLanguage;
        EXPECT_TRUE(Has(answer.body, std::string("<html lang=\"") + c.lang + "\">")) << c.acceptLanguage;
        EXPECT_TRUE(Has(answer.headers, std::string("Content-Language: ") + c.lang)) << c.acceptLanguage;
        EXPECT_TRUE(Has(answer.body, c.words)) << c.acceptLanguage;
        EXPECT_TRUE(Has(answer.body, "Alpha")) << c.acceptLanguage;
    }
}

TEST(PublicPageChooseTest, WeighsTheTwoLanguagesByTheirQuality)
{
    using Language = PublicPage::Language;
    struct Case {
        const char* acceptLanguage;
        Language expected;
    };
    // A language without q weighs 1, letter case does not matter and spaces around the parts are
    // ignored. English is the answer when neither language is wanted. A weight of 2 is out of
    // range and counts as broken, so English at 0.1 wins. Empty list items are passed over.
    const Case cases[] = {
        {"", Language::English},
        {"KO", Language::Korean},
        {"ko-KR", Language::Korean},
        {"de, fr", Language::English},
        {"*", Language::English},
        {"en;q=0.2, ko;q=0.8", Language::Korean},
        {"ko;q=0.5, en;q=0.5", Language::Korean},  // equal: the first listed
        {"ko;q=0, en;q=0.1", Language::English},   // 0: not wanted at all
        {"ko;q=0", Language::English},
        {"ko; Q=0.3 , en;q=0.2", Language::Korean},
        {"ko;q=abc, en;q=0.1", Language::English},  // a broken weight counts for nothing
        {"ko;q=2, en;q=0.1", Language::English},
        {"kok, en;q=0.1", Language::English},        // another language that merely starts alike
        {",,;q=, ko", Language::Korean},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PublicPage::Choose(c.acceptLanguage), c.expected) << c.acceptLanguage;
    }
}

TEST_F(PublicPageTest, AnEmptyRankingSaysSoInEitherLanguage)
{
    // Nothing has been sent to the store, so the page shows a sentence in place of the table.
    auto english = Page("en");
    EXPECT_EQ(english.status, 200);
    EXPECT_TRUE(Has(english.body, "No scores yet."));
    EXPECT_FALSE(Has(english.body, "<table"));
    EXPECT_TRUE(Has(Page("ko").body, "아직 기록이 없습니다."));
}

TEST_F(PublicPageTest, HeadAnswersWithoutTheBodyAndOtherMethodsAreRefused)
{
    auto get = Page("");
    RawConnection connection(server.Port());
    connection.Send("HEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The {true} marks the first answer as one to HEAD. Without it the reader would wait for the
    // body that Content-Length announces and return no answer.
    auto heads = connection.Answers(std::chrono::seconds(10), {true});
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].status, 200);
    EXPECT_TRUE(heads[0].body.empty());
    // HEAD must announce the length GET has, so both requests leave out Accept-Language to get the
    // same page.
    EXPECT_TRUE(Has(heads[0].headers, "Content-Length: " + std::to_string(get.body.size()))) << heads[0].headers;

    for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
        std::string request = std::string(method) + " / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                                    "Content-Length: 0\r\n\r\n";
        auto answer = TestHttp::Raw(server.Port(), request);
        EXPECT_EQ(answer.status, 405) << method;
        EXPECT_TRUE(Has(answer.headers, "Allow: GET, HEAD")) << method;
    }
}

} // namespace
} // namespace rd::server::test
