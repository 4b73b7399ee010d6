/*
 * Turns a request path and an Accept-Encoding header into one file of a web folder, together with
 * the headers it is sent with. The constructor stores the folder's canonical path, and Find builds
 * a candidate below it that has to pass Inside before it is described. Find may then swap in a
 * compressed copy, which goes through Inside as well, and takes the tag and date from whichever
 * file was chosen. Read and NotModified work on that result afterwards, so a matching browser copy
 * can be answered without loading the body. Past the constructor, filesystem errors end in an
 * empty result, not an exception.
 */
#include "StaticFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace rd::server {

namespace fs = std::filesystem;

namespace {

/// The shortest hex run a versioned name carries (the build writes sixteen).
constexpr std::size_t minHashLength = 8;

// Strips spaces and tabs only. The result is a view into the caller's text, so it must not outlive
// it; an all-blank text comes back empty.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter since std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// Calls each with every trimmed, non-empty item of a comma-separated header.
template <typename Each>
void ForEachListItem(std::string_view list, Each each)
{
    std::size_t start = 0;
    // The test is <= so that the text after the last comma still gets its turn. For "gzip, br" (8
    // characters) the first item ends at 4, the second runs from 5 to 8, and start becomes 9,
    // which ends the loop.
    while (start <= list.size()) {
        std::size_t end = std::min(list.find(',', start), list.size());
        std::string_view item = Trim(list.substr(start, end - start));
        if (!item.empty()) {
            each(item);
        }
        start = end + 1;
    }
}

/// The HTTP date of a moment, "Sun, 06 Nov 1994 08:49:37 GMT", whatever the process's locale.
std::string HttpDate(std::chrono::system_clock::time_point when)
{
    static constexpr std::array<std::string_view, 7> days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // floor rounds down even before 1970, where a plain cast would round towards zero and leave a
    // negative time of day.
    auto day = std::chrono::floor<std::chrono::days>(when);
    std::chrono::year_month_day date(day);
    std::chrono::hh_mm_ss time(std::chrono::floor<std::chrono::seconds>(when - day));
    std::chrono::weekday weekday(day);
    // c_encoding counts from 0 for Sunday, matching the order of days. Months count from 1, so
    // November (11) reads index 10.
    return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", days[weekday.c_encoding()],
                       static_cast<unsigned>(date.day()), months[static_cast<unsigned>(date.month()) - 1],
                       static_cast<int>(date.year()), time.hours().count(), time.minutes().count(),
                       time.seconds().count());
}

} // namespace

StaticFiles::StaticFiles(const fs::path& folder)
{
    std::error_code error;
    // Inside compares resolved paths with root one component at a time, so root has to be resolved
    // too. A folder reached through a link would otherwise match none of its own files.
    root = fs::canonical(folder, error);
    if (error || !fs::is_directory(root, error)) {
        throw std::runtime_error("the web folder " + folder.string() + " is not a folder");
    }
}

std::optional<StaticFiles::File> StaticFiles::Find(std::string_view relative, std::string_view acceptEncoding) const
{
    // The system's file calls end a path at a NUL, so the name opened would differ from the one
    // checked here.
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    fs::path path = root;
    std::size_t start = 0;
    // Adding one part at a time keeps the path below root: a part cannot hold a slash, and
    // appending an absolute path with /= would replace root altogether. Empty parts and "." are
    // skipped, so "a//./b" gives a/b, while ".." is refused even where it would stay inside.
    while (start <= relative.size()) {
        std::size_t end = std::min(relative.find('/', start), relative.size());
        std::string_view part = relative.substr(start, end - start);
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            path /= std::string(part);
        }
        start = end + 1;
    }
    std::error_code error;
    if (fs::is_directory(path, error)) {
        // A folder stands for its index page, which still has to pass Inside like any other file.
        path /= "index.html";
    }
    auto real = Inside(path);
    if (!real) {
        return std::nullopt;
    }
    File file;
    file.path = *real;
    // Type and caching come from the uncompressed file's name, before path may change to a copy.
    // Taken from "app.wasm.br", the type would be the generic one.
    file.contentType = ContentType(*real);
    file.cacheControl = IsVersioned(*real) ? cacheForever : cacheRevalidate;
    auto written = fs::last_write_time(*real, error);
    if (error) {
        return std::nullopt;
    }
    // A copy older than its file was left from an earlier build and would send old bytes.
    double best = 0;
    for (auto [coding, ending] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        double quality = Quality(acceptEncoding, coding);
        // A coding must beat the best so far, so one with weight 0 is never used and br, tried
        // first, wins a tie. With "br;q=0.5, gzip" a usable .gz copy replaces the .br one, as 1 is
        // above 0.5.
        if (quality <= best) {
            continue;
        }
        // += joins the ending to the name without a separator, so "app.js" becomes "app.js.br".
        // best rises only once a copy proves usable, so a missing .br does not keep gzip out.
        auto copy = Inside(fs::path(*real) += ending);
        if (copy && fs::last_write_time(*copy, error) >= written && !error) {
            best = quality;
            file.path = *copy;
            file.contentEncoding = coding;
        }
    }
    // Size and time are read again from the chosen file, because the tag and date must describe
    // the bytes that are sent.
    auto size = fs::file_size(file.path, error);
    if (error) {
        return std::nullopt;
    }
    written = fs::last_write_time(file.path, error);
    if (error) {
        return std::nullopt;
    }
    auto modified = std::chrono::file_clock::to_sys(written);
    auto stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    // Size and time in nanoseconds are written in hex, followed by the coding if there is one: a
    // 4096-byte .br copy gets "1000-<time>-br", quotes included. The coding keeps the tags of two
    // encodings apart.
    file.etag = fmt::format("\"{:x}-{:x}{}{}\"", size, stamp, file.contentEncoding.empty() ? "" : "-",
                            file.contentEncoding);
    file.lastModified = HttpDate(modified);
    return file;
}

std::optional<std::string> StaticFiles::Read(const File& file)
{
    // Binary mode keeps the bytes unchanged. An empty file gives an empty string, which differs
    // from the empty optional of one that cannot be opened.
    std::ifstream in(file.path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string body(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (in.bad()) {
        return std::nullopt;
    }
    return body;
}

bool StaticFiles::NotModified(const File& file, std::string_view ifNoneMatch, std::string_view ifModifiedSince)
{
    // The tag decides when there is one; a date only when there is none.
    if (!ifNoneMatch.empty()) {
        bool match = false;
        ForEachListItem(ifNoneMatch, [&](std::string_view tag) {
            // The weak mark is dropped before comparing, so W/"1000-ab" matches "1000-ab". A "*"
            // matches whatever the file is.
            if (tag.starts_with("W/")) {
                tag.remove_prefix(2);
            }
            match = match || tag == "*" || tag == file.etag;
        });
        return match;
    }
    // Browsers send back the date they were given; anything else is answered in full.
    return !ifModifiedSince.empty() && Trim(ifModifiedSince) == file.lastModified;
}

bool StaticFiles::IsVersioned(const fs::path& file)
{
    // stem drops only the last ending, so the hash must stand right before it.
    // "rdefence.0123abcd4567ef89.wasm" leaves sixteen hex digits after the dot and passes;
    // "app.min.js" leaves "min" and does not. Upper-case hex does not count.
    std::string stem = file.stem().string();
    auto dot = stem.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string_view hash = std::string_view(stem).substr(dot + 1);
    return hash.size() >= minHashLength &&
           std::all_of(hash.begin(), hash.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ||
                                                                     (c >= 'a' && c <= 'f'); });
}

double StaticFiles::Quality(std::string_view acceptEncoding, std::string_view coding)
{
    // An entry naming the coding outranks "*", wherever each stands in the list: "br;q=0, *" gives
    // br 0 and gzip 1. A coding that neither covers gets 0, and so does an empty header.
    std::optional<double> exact, any;
    ForEachListItem(acceptEncoding, [&](std::string_view item) {
        auto semicolon = item.find(';');
        std::string_view name = Trim(item.substr(0, semicolon));
        double quality = 1;
        if (semicolon != std::string_view::npos) {
            std::string_view parameter = Trim(item.substr(semicolon + 1));
            // A weight that does not read as one refuses the coding rather than guess.
            quality = 0;
            if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
                auto [end, status] = std::from_chars(parameter.data() + 2, parameter.data() + parameter.size(), quality);
                // The number must use up the whole parameter. "q=0.5x" would otherwise leave 0.5
                // in quality, as from_chars stops at the first character it cannot use.
                if (status != std::errc() || end != parameter.data() + parameter.size()) {
                    quality = 0;
                }
            }
            quality = std::clamp(quality, 0.0, 1.0);
        }
        if (EqualsIgnoringCase(name, coding)) {
            exact = quality;
        } else if (name == "*") {
            any = quality;
        }
    });
    return exact.value_or(any.value_or(0));
}

std::optional<fs::path> StaticFiles::Inside(const fs::path& path) const
{
    std::error_code error;
    // Resolving links last catches one that points out of the folder.
    fs::path real = fs::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    // A second hard link may be a name for a file outside the folder, which no path check can see.
    auto inside = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    // Comparing whole components keeps a sibling such as /srv/web2 from passing as inside
    // /srv/web, which a plain text prefix would allow. The folder itself matches too, but fails as
    // it is not a regular file.
    if (inside.first != root.end() || !fs::is_regular_file(real, error) || fs::hard_link_count(real, error) != 1) {
        return std::nullopt;
    }
    // A file of exactly maxFileSize, 268435456 bytes, still passes.
    auto size = fs::file_size(real, error);
    if (error || size > maxFileSize) {
        return std::nullopt;
    }
    return real;
}

std::string StaticFiles::ContentType(const fs::path& file)
{
    static const std::array<std::pair<std::string_view, std::string_view>, 14> types{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    // Lower-casing lets "LOGO.PNG" find ".png". A name without an ending matches no entry and gets
    // the generic type below.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [ending, type] : types) {
        if (extension == ending) {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

} // namespace rd::server
