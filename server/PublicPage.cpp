/*
 * Builds the HTML page in one string and answers with it. Answer picks the language with Choose,
 * which reads the Accept-Language header entry by entry and asks Weight how much each is wanted.
 * Render then joins fixed markup, the texts of that language and the rows from AppendRows. The
 * version and the nicknames come from outside the fixed texts, so they pass through AppendEscaped.
 * Nothing is kept between requests.
 */
#include "PublicPage.h"

#include "HttpReply.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace rd::server {

namespace {

namespace http = boost::beast::http;

// The words of the page in one language. They are appended without escaping, so they must stay
// free of markup characters. The constants below fill the fields by position, so a new or moved
// field has to change in both languages at once.
struct Texts {
    std::string_view lang;
    std::string_view version;
    std::string_view play;
    std::string_view ranking;
    std::string_view rank;
    std::string_view nickname;
    std::string_view score;
    std::string_view empty;
};

constexpr Texts korean{"ko", "최신 버전", "브라우저에서 플레이", "랭킹", "순위", "닉네임", "점수", "아직 기록이 없습니다."};
constexpr Texts english{"en", "Latest version", "Play in the browser", "Ranking", "Rank", "Nickname", "Score",
                        "No scores yet."};

// The game's colours: the screens' backdrop and panels, the accent, the blue of its buttons. Type is large
// enough to read on a phone held at arm's length; long nicknames wrap inside their column.
constexpr std::string_view style =
    "*{box-sizing:border-box}"
    "html{background:#141826;color:#f2f2f2;font-family:sans-serif;font-size:20px;line-height:1.5;"
    "-webkit-text-size-adjust:100%;text-size-adjust:100%}"
    "body{margin:0 auto;max-width:32rem;padding:1rem}"
    "h1{margin:.5rem 0 0;color:#ffc107;font-size:2.2rem}"
    "h2{margin:1.5rem 0 .5rem;font-size:1.4rem}"
    ".version{margin:0 0 1rem;color:#b2b2b2}"
    ".play{display:block;padding:.8rem;border-radius:.6rem;background:#1f6fd1;color:#fff;font-size:1.3rem;"
    "font-weight:bold;text-align:center;text-decoration:none}"
    "table{width:100%;border-collapse:collapse;table-layout:fixed;font-size:.9rem}"
    "th,td{padding:.5rem .4rem;text-align:left;vertical-align:top}"
    "th{color:#b2b2b2;font-weight:normal}"
    "tbody tr:nth-child(odd){background:#22293d}"
    ".rank{width:3.2rem}"
    ".score{width:8.4rem;text-align:right;font-variant-numeric:tabular-nums}"
    ".name{overflow-wrap:anywhere}";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    // The form of std::equal with both ends also compares lengths, so "kor" doesn't match "ko".
    // The casts matter because tolower is undefined for negative char values, which bytes of
    // non-ASCII text can be.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The weight of one Accept-Language entry's parameters: its q, 1 without one, 0 when q is not a weight.
double Weight(std::string_view parameters)
{
    // Takes one parameter per turn and returns at the first q. For "level=1; q=0.8" the first turn
    // skips level=1 and the second returns 0.8.
    while (!parameters.empty()) {
        auto end = parameters.find(';');
        std::string_view parameter = Trim(parameters.substr(0, end));
        parameters = end == std::string_view::npos ? std::string_view() : parameters.substr(end + 1);
        if (parameter.size() < 2 || !SameLetters(parameter.substr(0, 2), "q=")) {
            continue;
        }
        std::string_view number = Trim(parameter.substr(2));
        double q = 0;
        auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), q);
        // The number must use up the whole value: "0.8x" stops early and weighs 0. The range test
        // below also turns NaN into 0, since every comparison with it is false.
        bool whole = error == std::errc() && rest == number.data() + number.size();
        return whole && q >= 0 && q <= 1 ? q : 0;
    }
    return 1;
}

void AppendEscaped(std::string& out, std::string_view text)
{
    // Works byte by byte, which leaves UTF-8 whole: the bytes of a multi-byte character are all
    // 0x80 or above and match none of these cases. Quotes are escaped too, so the result also fits
    // inside a quoted attribute.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
}

// A score with its thousands grouped, as the game shows it.
std::string Grouped(std::int32_t score)
{
    std::string digits = std::to_string(score);
    std::size_t sign = digits.front() == '-' ? 1 : 0;
    std::string out = digits.substr(0, sign);
    // A comma goes in where the digits left are a multiple of three, but not before the first
    // digit. 1234567 gets one with six digits left and one with three left, giving 1,234,567. For
    // -123 the sign is skipped first, so it doesn't become -,123.
    for (std::size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

void AppendRows(std::string& page, const Texts& texts, const std::vector<Ranking::Row>& rows)
{
    // Without rows a sentence takes the place of the table, so no header stands over nothing.
    if (rows.empty()) {
        page += "<p class=\"empty\">";
        page += texts.empty;
        page += "</p>\n";
        return;
    }
    page += "<table>\n<thead><tr><th class=\"rank\">";
    page += texts.rank;
    page += "</th><th class=\"name\">";
    page += texts.nickname;
    page += "</th><th class=\"score\">";
    page += texts.score;
    page += "</th></tr></thead>\n<tbody>\n";
    std::size_t shown = std::min(rows.size(), PublicPage::rowsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        page += "<tr><td class=\"rank\">";
        // The rank is just the position in the list, so rows must arrive sorted best first.
        page += std::to_string(i + 1);
        page += "</td><td class=\"name\">";
        AppendEscaped(page, rows[i].nickname);
        page += "</td><td class=\"score\">";
        page += Grouped(rows[i].score);
        page += "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
}

} // namespace

PublicPage::Language PublicPage::Choose(std::string_view acceptLanguage)
{
    Language best = Language::English;
    // Starting at 0 with a strict comparison means an entry with q=0, which refuses a language, is
    // never chosen. For "ko;q=0.5, en;q=0.9" Korean leads at 0.5 until English takes over at 0.9.
    // A "*" or another language matches neither and changes nothing.
    double bestWeight = 0;
    while (!acceptLanguage.empty()) {
        auto end = acceptLanguage.find(',');
        std::string_view entry = acceptLanguage.substr(0, end);
        acceptLanguage = end == std::string_view::npos ? std::string_view() : acceptLanguage.substr(end + 1);
        auto mark = entry.find(';');
        std::string_view tag = Trim(entry.substr(0, mark));
        // Only the part before the first hyphen counts, so "ko-KR" is taken as "ko". Without a
        // hyphen, find returns npos and substr keeps the whole tag.
        std::string_view primary = tag.substr(0, tag.find('-'));
        // An entry without a semicolon has no parameters, and Weight gives 1 for that.
        double weight = Weight(mark == std::string_view::npos ? std::string_view() : entry.substr(mark + 1));
        // The first of equal weights wins: a browser lists what it prefers first.
        bool korean = SameLetters(primary, "ko");
        if ((korean || SameLetters(primary, "en")) && weight > bestWeight) {
            best = korean ? Language::Korean : Language::English;
            bestWeight = weight;
        }
    }
    return best;
}

std::string PublicPage::Render(Language language, std::string_view latestVersion, const std::vector<Ranking::Row>& rows)
{
    const Texts& texts = language == Language::Korean ? korean : english;
    std::string page = "<!DOCTYPE html>\n<html lang=\"";
    page += texts.lang;
    page += "\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>rdefence</title>\n<style>";
    page += style;
    page += "</style>\n</head>\n<body>\n<h1>rdefence</h1>\n<p class=\"version\">";
    page += texts.version;
    page += ' ';
    AppendEscaped(page, latestVersion);
    page += "</p>\n<a class=\"play\" href=\"/play/\">";
    page += texts.play;
    page += "</a>\n<h2>";
    page += texts.ranking;
    page += "</h2>\n";
    AppendRows(page, texts, rows);
    page += "</body>\n</html>\n";
    return page;
}

void PublicPage::Answer(const HttpRequest& request, std::string_view latestVersion,
                        const std::vector<Ranking::Row>& rows, HttpResponse& response)
{
    // A request without the header yields an empty value here, for which Choose returns English.
    Language language = Choose(request[http::field::accept_language]);
    HttpReply::Body(response, Render(language, latestVersion, rows), "text/html; charset=utf-8");
    // The same URL has two bodies, so a cache must key its copies by this header or it would hand
    // Korean readers' pages to English ones.
    response.set(http::field::vary, "Accept-Language");
    response.set(http::field::content_language, language == Language::Korean ? "ko" : "en");
    // Keeps the browser to the declared type instead of guessing one from the content.
    response.set("X-Content-Type-Options", "nosniff");
    // The page needs nothing but its own inline style: a nickname that slipped past escaping could run nothing.
    response.set("Content-Security-Policy",
                 "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; "
                 "frame-ancestors 'none'");
}

} // namespace rd::server
