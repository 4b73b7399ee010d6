/*
 * Serves the game's HTTP requests in two stages. AnswerAtOnce applies the limits, refuses wrong
 * methods and settles whatever needs neither the store nor a file; what it leaves open goes to
 * Answer, which picks a handler by the same Find and does not repeat those checks, so the order
 * matters. Handlers check their fields through helpers that write the refusal themselves, then
 * call the store inside WithStore, which turns a store failure into a 503. Threads share the
 * failure counters and the rendered ranking text, the latter under renderMutex.
 */
#include "ScoreServer.h"

#include "FormFields.h"
#include "HttpListener.h"
#include "HttpReply.h"
#include "InputRules.h"
#include "PublicPage.h"
#include "ServerLog.h"
#include "StoreError.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace rd::server {

namespace {

namespace http = boost::beast::http;

constexpr std::string_view playPrefix = "/play/";

// For "/Receive?account=a" this is "/Receive"; without a '?' it is the whole target. The view
// points into the request, so it must not outlive it.
std::string_view Path(const HttpRequest& request)
{
    std::string_view target = request.target();
    return target.substr(0, target.find('?'));
}

bool IsRead(const HttpRequest& request)
{
    return request.method() == http::verb::get || request.method() == http::verb::head;
}

// A 405 answer has to name the permitted methods in its Allow header, so both are set together
// here.
void OnlyAllow(HttpResponse& response, const char* method)
{
    response.set(http::field::allow, method);
    HttpReply::Text(response, 405, fmt::format("use {}", method));
}

std::optional<FormFields> Query(const HttpRequest& request)
{
    std::string_view target = request.target();
    auto mark = target.find('?');
    return FormFields::Parse(mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1));
}

// Parameters are cut off and case is ignored, so "Application/X-WWW-Form-Urlencoded;
// charset=UTF-8" passes. Only the sender's side is lowered, so the constant must stay in lower
// case.
bool IsForm(const HttpRequest& request)
{
    std::string_view type = request[http::field::content_type];
    std::string_view media = type.substr(0, type.find(';'));
    while (!media.empty() && media.back() == ' ') {
        media.remove_suffix(1);
    }
    constexpr std::string_view form = "application/x-www-form-urlencoded";
    // The sizes are compared first because std::equal with three iterators would read past the
    // shorter text. The cast is needed because tolower is undefined for negative char values.
    return media.size() == form.size() &&
           std::equal(media.begin(), media.end(), form.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Reads the form of a POST, or answers why it cannot be read.
std::optional<FormFields> Form(const HttpRequest& request, HttpResponse& response)
{
    if (!IsForm(request)) {
        HttpReply::Text(response, 415, "send the fields as an application/x-www-form-urlencoded form");
        return std::nullopt;
    }
    auto form = FormFields::Parse(request.body());
    if (!form) {
        HttpReply::Text(response, 400, "the form is not URL-encoded");
    }
    return form;
}

// When this returns empty the 400 is already in the response, so the caller must return without
// writing another answer. A repeated field is refused rather than choosing one of its values.
std::optional<std::string> Field(const FormFields& fields, std::string_view name, HttpResponse& response)
{
    auto value = fields.Single(name);
    if (!value) {
        HttpReply::Text(response, 400, fmt::format("the field \"{}\" is missing or repeated", name));
    }
    return value;
}

// Works as Field does: empty means that the refusal, for a missing field or a malformed account,
// has been written.
std::optional<std::string> Account(const FormFields& fields, HttpResponse& response)
{
    auto account = Field(fields, "account", response);
    if (account && !InputRules::IsValidAccount(*account)) {
        HttpReply::Text(response, 400,
                        fmt::format("account must be 1 to {} letters, digits, '-', '_' or '.'",
                                    InputRules::maxAccountLength));
        return std::nullopt;
    }
    return account;
}

// The account of a GET's query; a refusal has been answered already when empty.
std::optional<std::string> QueryAccount(const HttpRequest& request, HttpResponse& response)
{
    auto query = Query(request);
    if (!query) {
        HttpReply::Text(response, 400, "the query is not URL-encoded");
        return std::nullopt;
    }
    return Account(*query, response);
}

} // namespace

ScoreServer::ScoreServer(ScoreStore& store, ServerOptions options) : store(store), options(std::move(options))
{
    // The parameter has the same name as the member and has been moved from, so the body must read
    // the member.
    const ServerOptions& o = this->options;
    // A rate limit of 0 or less leaves limiter empty, and Admit then skips that check.
    if (o.rateLimit > 0) {
        limiter.emplace(o.rateLimit, o.rateBurst);
    }
    // Without a web folder webFiles stays empty, and Find reports the /play paths as unknown,
    // which gives a 404.
    if (!o.webDir.empty()) {
        webFiles.emplace(o.webDir);
    }
    HttpRouter& router = *this;
    http = std::make_unique<HttpListener>(router, HttpListener::Setup{o.limits, o.eventThreads, o.threads,
                                                                      o.queueLength});
}

// Defined here because deleting the HttpListener needs its complete type, which this file
// includes.
ScoreServer::~ScoreServer() = default;

bool ScoreServer::Bind(const std::string& host, int port)
{
    return http->Bind(host, port);
}

int ScoreServer::Port() const
{
    return http->Port();
}

void ScoreServer::Run()
{
    http->Run();
}

void ScoreServer::Stop()
{
    http->Stop();
}

// Logs at most one failure per clock second, so an outage does not flood the log. With 50 failures
// in one second, one is written and 49 are counted; the next failure in a later second reports
// "and 49 more failures".
void ScoreServer::LogStoreFailure(std::string_view what, const StoreError& error)
{
    auto second = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    std::int64_t last = failureSecond.load();
    // Several threads can see a new second together; the exchange lets one of them through, and
    // the others add to the count.
    if (last == second || !failureSecond.compare_exchange_strong(last, second)) {
        ++unloggedFailures;
        return;
    }
    // Reads and clears the count in one step, so a failure counted meanwhile on another thread is
    // not lost.
    int more = unloggedFailures.exchange(0);
    ServerLog::Error(more > 0 ? fmt::format("{} failed: {} (and {} more failures)", what, error.what(), more)
                              : fmt::format("{} failed: {}", what, error.what()));
}

// Only StoreError is caught; other exceptions pass through to the caller. Work should write its
// answer after the store call, as the handlers here do, so that a failure leaves only the 503.
template <class Work>
void ScoreServer::WithStore(HttpResponse& response, std::string_view what, Work&& work)
{
    try {
        work();
    } catch (const StoreError& error) {
        LogStoreFailure(what, error);
        HttpReply::Text(response, 503, "the score store is unavailable, try again later");
    }
}

// Paths match exactly and by case: "/Receive/" is accepted, "/Send/" is not. Both stages call
// this, so a new route needs a case in AnswerAtOnce and in Answer.
ScoreServer::Route ScoreServer::Find(std::string_view path) const
{
    if (path == "/Send") {
        return Route::Send;
    }
    if (path == "/Log") {
        return Route::Log;
    }
    if (path == "/Receive" || path == "/Receive/") {
        return Route::Receive;
    }
    if (path == "/ReceiveAll" || path == "/ReceiveAll/") {
        return Route::ReceiveAll;
    }
    if (path == "/Version") {
        return Route::Version;
    }
    if (path == "/") {
        return Route::Home;
    }
    // This is "/play" without its slash; "/play/" and everything below it is matched by the next
    // test.
    if (webFiles && path == playPrefix.substr(0, playPrefix.size() - 1)) {
        return Route::PlayFolder;
    }
    if (webFiles && path.starts_with(playPrefix)) {
        return Route::PlayFile;
    }
    return Route::Unknown;
}

// The rate limit comes first, so requests refused by the later checks also use up the client's
// allowance. False means that the refusal has been written.
bool ScoreServer::Admit(const HttpRequest& request, const std::string& client, HttpResponse& response)
{
    if (limiter && !limiter->Allow(client, RateLimiter::Clock::now())) {
        response.set(http::field::retry_after, "1");
        HttpReply::Text(response, 429, "too many requests from this address, slow down");
        return false;
    }
    // A target of exactly the limit passes: with the default of 1024, the first length refused is
    // 1025.
    if (request.target().size() > options.limits.maxTargetLength) {
        HttpReply::Text(response, 414, "the address is too long");
        return false;
    }
    // A compressed body could unpack far past the body limit.
    if (request.count(http::field::content_encoding) > 0) {
        HttpReply::Text(response, 415, "compressed bodies are not accepted");
        return false;
    }
    return true;
}

// True means the response is complete, false that the request still needs Answer. Reads of the
// store and of files are left to Answer, so this stage does not wait for them.
bool ScoreServer::AnswerAtOnce(const HttpRequest& request, const std::string& client, HttpResponse& response)
{
    if (!Admit(request, client, response)) {
        return true;
    }
    bool post = request.method() == http::verb::post;
    switch (Find(Path(request))) {
    case Route::Send:
    case Route::Log:
        if (!post) {
            OnlyAllow(response, "POST");
        }
        // A POST goes on to Answer; any other method was just refused and is finished.
        return !post;
    case Route::Receive:
    case Route::ReceiveAll:
    case Route::PlayFile:
        if (!IsRead(request)) {
            OnlyAllow(response, "GET");
        }
        return !IsRead(request);
    case Route::Version:
        if (IsRead(request)) {
            HttpReply::Body(response, options.latestVersion, "text/plain; charset=utf-8");
        } else {
            OnlyAllow(response, "GET");
        }
        return true;
    case Route::Home:
        if (!IsRead(request)) {
            OnlyAllow(response, "GET, HEAD");
        }
        return !IsRead(request);
    case Route::PlayFolder:
        // The redirect adds the slash, without which a browser would resolve the page's relative
        // links against "/" instead of "/play/".
        response.result(http::status::moved_permanently);
        response.set(http::field::location, playPrefix);
        return true;
    case Route::Unknown:
        break;
    }
    HttpReply::Text(response, 404, "404 Not Found");
    return true;
}

// Trusts that AnswerAtOnce returned false for this request: neither the method nor the limits are
// looked at again here.
void ScoreServer::Answer(const HttpRequest& request, HttpResponse& response)
{
    switch (Find(Path(request))) {
    case Route::Send: Send(request, response); break;
    case Route::Log: Log(request, response); break;
    case Route::Receive: Receive(request, response); break;
    case Route::ReceiveAll: ReceiveAll(request, response); break;
    case Route::PlayFile: Play(request, response); break;
    case Route::Home: Home(request, response); break;
    // AnswerAtOnce has settled these three itself; they are listed so that the switch covers each
    // route.
    case Route::Version:
    case Route::PlayFolder:
    case Route::Unknown: HttpReply::Text(response, 404, "404 Not Found"); break;
    }
}

// Checks run one after another and the first failure is the answer, so the store is reached only
// when all the fields are good.
void ScoreServer::Send(const HttpRequest& request, HttpResponse& response)
{
    auto form = Form(request, response);
    if (!form) {
        return;
    }
    auto account = Account(*form, response);
    if (!account) {
        return;
    }
    auto nicknameText = Field(*form, "nickname", response);
    // The score is looked up only once the nickname was found; otherwise a second refusal would
    // overwrite the first.
    auto scoreText = nicknameText ? Field(*form, "score", response) : std::nullopt;
    if (!scoreText) {
        return;
    }
    // The range matters to RedisStore as well: it packs the score above 22 tie bits, and its
    // ScoreOf rejects negative values.
    auto score = InputRules::ParseScore(*scoreText);
    if (!score) {
        HttpReply::Text(response, 400, "score must be a decimal integer from 0 to 2147483647");
        return;
    }
    auto nickname = InputRules::CleanNickname(*nicknameText);
    if (!nickname) {
        HttpReply::Text(response, 400,
              fmt::format("nickname must be UTF-8 of at most {} characters", InputRules::maxNicknameChars));
        return;
    }
    WithStore(response, "Send", [&] {
        // False means a ban. A score that does not beat the account's best is still answered with
        // OK.
        if (store.SendUnlessBanned(*account, *nickname, *score)) {
            HttpReply::Text(response, 200, "OK");
        } else {
            HttpReply::Text(response, 403, "this account may not send scores");
        }
    });
}

// Follows the same pattern as Send, but makes no use of a ban result: store.Log reports none.
void ScoreServer::Log(const HttpRequest& request, HttpResponse& response)
{
    auto form = Form(request, response);
    if (!form) {
        return;
    }
    auto account = Account(*form, response);
    if (!account) {
        return;
    }
    auto raw = Field(*form, "contents", response);
    if (!raw) {
        return;
    }
    // The cleaned text is what gets stored, not the raw field. Its UTF-8 check also matters to
    // RedisStore::Log, whose JSON dump throws on invalid text.
    auto contents = InputRules::CleanLogContents(*raw);
    if (!contents) {
        HttpReply::Text(response, 400, fmt::format("contents must be UTF-8 of at most {} characters", InputRules::maxLogChars));
        return;
    }
    WithStore(response, "Log", [&] {
        store.Log(*account, *contents);
        HttpReply::Text(response, 200, "OK");
    });
}

void ScoreServer::Receive(const HttpRequest& request, HttpResponse& response)
{
    auto account = QueryAccount(request, response);
    if (!account)
        return;
    WithStore(response, "Receive", [&] {
        auto score = store.Receive(*account);
        // Doubled braces are fmt's escape for single ones, so the answer is {"score":1200}, or
        // {"score":null} with status 200 for an account without a score.
        HttpReply::Json(response, fmt::format(R"({{"score":{}}})", score ? std::to_string(*score) : "null"));
    });
}

// Answers one JSON array whose first element describes the player, with the rank in "account",
// followed by the top rows. Rank 3 with a best of 500 gives
// [{"account":"3","score":500},{"nickname":"A","score":900}].
void ScoreServer::ReceiveAll(const HttpRequest& request, HttpResponse& response)
{
    auto account = QueryAccount(request, response);
    if (!account)
        return;
    WithStore(response, "ReceiveAll", [&] {
        Ranking ranking = store.ReceiveAll(*account, options.top);
        // The client skips a header whose score is null, so an unknown player simply has no rank line.
        std::string answer = ranking.known
                                 ? fmt::format(R"([{{"account":"{}","score":{}}})", ranking.rank, ranking.score)
                                 : std::string(R"([{"account":"0","score":null})");
        auto rows = RenderRows(ranking.top);
        // An empty ranking adds no comma, which would make the array invalid JSON.
        if (!rows->empty()) {
            answer += ',';
            answer += *rows;
        }
        answer += ']';
        HttpReply::Json(response, answer);
    });
}

// The text is reused while the store hands out the same vector, compared by pointer and not by
// content. This relies on the rows never changing once shared. Holding renderedFor keeps that
// vector alive, so a new one cannot turn up at the same address and match by mistake.
std::shared_ptr<const std::string> ScoreServer::RenderRows(const std::shared_ptr<const std::vector<Ranking::Row>>& rows)
{
    {
        std::lock_guard lock(renderMutex);
        if (rows == renderedFor && renderedRows) {
            return renderedRows;
        }
    }
    // Built without the lock, so two threads may render the same rows at once; they get equal
    // text, and the later one is kept. The result has commas between rows but no brackets, which
    // ReceiveAll adds.
    std::string text;
    for (const auto& row : *rows) {
        if (!text.empty()) {
            text += ',';
        }
        text += R"({"nickname":)";
        // Dumping through the JSON library escapes quotes and control characters. Invalid UTF-8 is
        // replaced instead of raising a JSON exception, which WithStore would not catch.
        text += nlohmann::json(row.nickname).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += R"(,"score":)";
        text += std::to_string(row.score);
        text += '}';
    }
    auto rendered = std::make_shared<const std::string>(std::move(text));
    std::lock_guard lock(renderMutex);
    renderedFor = rows;
    renderedRows = rendered;
    return rendered;
}

// Only the top rows are used; the standing that comes with them is ignored.
void ScoreServer::Home(const HttpRequest& request, HttpResponse& response)
{
    WithStore(response, "Home", [&] {
        // The game's own top count, so the page and ReceiveAll share the store's cached rows.
        Ranking ranking = store.ReceiveAll({}, options.top);
        PublicPage::Answer(request, options.latestVersion, *ranking.top, response);
    });
}

// Find gives this route only when webFiles is set and the path starts with the prefix, so both the
// substr and the webFiles access rely on that.
void ScoreServer::Play(const HttpRequest& request, HttpResponse& response)
{
    auto relative = FormFields::Unescape(Path(request).substr(playPrefix.size()), false);
    auto file = relative ? webFiles->Find(*relative, request[http::field::accept_encoding]) : std::nullopt;
    if (!file) {
        HttpReply::Text(response, 404, "no such file");
        return;
    }
    bool fresh =
        StaticFiles::NotModified(*file, request[http::field::if_none_match], request[http::field::if_modified_since]);
    // An unchanged file gets an empty body without being read. For the others an empty optional
    // means that the read failed, for instance because the file went away after it was found.
    auto body = fresh ? std::optional<std::string>() : StaticFiles::Read(*file);
    if (!fresh && !body) {
        HttpReply::Text(response, 404, "no such file");
        return;
    }
    response.result(fresh ? http::status::not_modified : http::status::ok);
    response.set(http::field::cache_control, file->cacheControl);
    response.set(http::field::etag, file->etag);
    response.set(http::field::last_modified, file->lastModified);
    // A cache between the browser and us must not hand a compressed copy to one that cannot read it.
    response.set(http::field::vary, "Accept-Encoding");
    // A 304 carries the caching headers set above but no body, so the headers that describe a body
    // are skipped.
    if (fresh) {
        return;
    }
    response.set(http::field::content_type, file->contentType);
    // Set only when the chosen file is a compressed copy; the browser needs it to unpack the body.
    if (!file->contentEncoding.empty()) {
        response.set(http::field::content_encoding, file->contentEncoding);
    }
    // Keeps browsers to the declared content type instead of guessing one from the bytes.
    response.set("X-Content-Type-Options", "nosniff");
    response.body() = std::move(*body);
}

} // namespace rd::server
