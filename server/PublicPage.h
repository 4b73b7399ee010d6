#pragma once

#include "HttpMessage.h"
#include "Ranking.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rd::server {

/// The server's own page at "/", for people rather than the game: the latest version, the way to the web
/// build and the top of the ranking, in Korean or English as the browser prefers. Small and self-contained
/// (no outside assets), readable on a phone.
class PublicPage {
public:
    /// The two languages the page speaks.
    enum class Language { Korean, English };

    /// How many ranking rows the page shows at most.
    static constexpr std::size_t rowsShown = 20;

    /// The language an Accept-Language header prefers of the two; English when it takes neither.
    static Language Choose(std::string_view acceptLanguage);
    /// The page in language, with latestVersion and the first rowsShown of rows (best first).
    static std::string Render(Language language, std::string_view latestVersion, const std::vector<Ranking::Row>& rows);
    /// Answers request with the page: its language by the request's Accept-Language.
    static void Answer(const HttpRequest& request, std::string_view latestVersion,
                       const std::vector<Ranking::Row>& rows, HttpResponse& response);
};

} // namespace rd::server
