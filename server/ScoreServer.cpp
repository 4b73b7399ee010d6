#include "ScoreServer.h"

#include "BoundedThreadPool.h"
#include "FormFields.h"
#include "InputRules.h"
#include "ServerLog.h"
#include "StoreError.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <thread>

namespace rd::server {

namespace {

using httplib::Request;
using httplib::Response;

// The packaged library listens with a backlog of 5; a burst of phones connecting at once would see SYNs
// dropped and a one-second retry. Listening again on the bound socket widens it.
class Listener : public httplib::Server {
public:
    void WidenBacklog(int backlog) { ::listen(svr_sock_, backlog); }
};

const char* Reason(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

void Reply(Response& response, int status, std::string_view text)
{
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::string(text) + "\n", "text/plain; charset=utf-8");
}

void JsonText(Response& response, const std::string& text)
{
    response.status = 200;
    response.set_header("Cache-Control", "no-store");
    response.set_content(text, "application/json; charset=utf-8");
}

std::optional<FormFields> Query(const Request& request)
{
    auto mark = request.target.find('?');
    return FormFields::Parse(mark == std::string::npos ? std::string_view()
                                                       : std::string_view(request.target).substr(mark + 1));
}

bool IsForm(const Request& request)
{
    std::string type = request.get_header_value("Content-Type");
    std::string_view media = std::string_view(type).substr(0, type.find(';'));
    while (!media.empty() && media.back() == ' ') {
        media.remove_suffix(1);
    }
    constexpr std::string_view form = "application/x-www-form-urlencoded";
    return media.size() == form.size() &&
           std::equal(media.begin(), media.end(), form.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Reads the form of a POST, or answers why it cannot be read.
std::optional<FormFields> Form(const Request& request, Response& response)
{
    if (!IsForm(request)) {
        Reply(response, 415, "send the fields as an application/x-www-form-urlencoded form");
        return std::nullopt;
    }
    auto form = FormFields::Parse(request.body);
    if (!form) {
        Reply(response, 400, "the form is not URL-encoded");
    }
    return form;
}

std::optional<std::string> Field(const FormFields& fields, std::string_view name, Response& response)
{
    auto value = fields.Single(name);
    if (!value) {
        Reply(response, 400, fmt::format("the field \"{}\" is missing or repeated", name));
    }
    return value;
}

std::optional<std::string> Account(const FormFields& fields, Response& response)
{
    auto account = Field(fields, "account", response);
    if (account && !InputRules::IsValidAccount(*account)) {
        Reply(response, 400,
              fmt::format("account must be 1 to {} letters, digits, '-', '_' or '.'", InputRules::maxAccountLength));
        return std::nullopt;
    }
    return account;
}

// The account of a GET's query; a refusal has been answered already when empty.
std::optional<std::string> QueryAccount(const Request& request, Response& response)
{
    auto query = Query(request);
    if (!query) {
        Reply(response, 400, "the query is not URL-encoded");
        return std::nullopt;
    }
    return Account(*query, response);
}

// While a store is down every request fails the same way; one line a second says so without flooding.
void LogStoreFailure(std::string_view what, const StoreError& error)
{
    static std::atomic<std::int64_t> lastSecond{-1};
    static std::atomic<int> unlogged{0};
    auto second = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    std::int64_t last = lastSecond.load();
    if (last == second || !lastSecond.compare_exchange_strong(last, second)) {
        ++unlogged;
        return;
    }
    int more = unlogged.exchange(0);
    ServerLog::Error(more > 0 ? fmt::format("{} failed: {} (and {} more failures)", what, error.what(), more)
                              : fmt::format("{} failed: {}", what, error.what()));
}

template <class Work>
void WithStore(Response& response, std::string_view what, Work&& work)
{
    try {
        work();
    } catch (const StoreError& error) {
        LogStoreFailure(what, error);
        Reply(response, 503, "the score store is unavailable, try again later");
    }
}

} // namespace

ScoreServer::ScoreServer(ScoreStore& store, ServerOptions options)
    : store(store), options(std::move(options)), http(std::make_unique<Listener>())
{
    if (this->options.rateLimit > 0) {
        limiter.emplace(this->options.rateLimit, this->options.rateBurst);
    }
    if (!this->options.webDir.empty()) {
        webFiles.emplace(this->options.webDir);
    }
    const ServerOptions& o = this->options;
    http->new_task_queue = [threads = o.threads, queue = o.queueLength] {
        return new BoundedThreadPool(threads, queue);
    };
    http->set_payload_max_length(o.maxBodyLength);
    http->set_read_timeout(o.readTimeout);
    http->set_write_timeout(o.writeTimeout);
    http->set_keep_alive_timeout(static_cast<time_t>(o.keepAliveTimeout.count()));
    http->set_keep_alive_max_count(o.keepAliveMaxCount);
    http->set_idle_interval(0, 0);
    // Small answers on kept-alive connections must not wait for Nagle's delayed acknowledgement.
    http->set_tcp_nodelay(true);
    Route();
}

ScoreServer::~ScoreServer() = default;

bool ScoreServer::Admit(const Request& request, Response& response)
{
    if (limiter && !limiter->Allow(RateLimiter::ClientKey(request.remote_addr), RateLimiter::Clock::now())) {
        response.set_header("Retry-After", "1");
        Reply(response, 429, "too many requests from this address, slow down");
        return false;
    }
    if (request.target.size() > options.maxTargetLength) {
        Reply(response, 414, "the address is too long");
        return false;
    }
    // A compressed body could unpack far past the body limit.
    if (request.has_header("Content-Encoding")) {
        Reply(response, 415, "compressed bodies are not accepted");
        return false;
    }
    return true;
}

void ScoreServer::Route()
{
    http->set_pre_routing_handler([this](const Request& request, Response& response) {
        return Admit(request, response) ? httplib::Server::HandlerResponse::Unhandled
                                        : httplib::Server::HandlerResponse::Handled;
    });
    http->set_error_handler([](const Request&, Response& response) {
        if (response.body.empty()) {
            Reply(response, response.status, fmt::format("{} {}", response.status, Reason(response.status)));
        }
    });
    http->set_exception_handler([](const Request& request, Response& response, std::exception_ptr error) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        ServerLog::Error(fmt::format("{} {} failed: {}", request.method, request.path, what));
        Reply(response, 500, "internal error");
    });

    http->Post("/Send", [this](const Request& q, Response& r) { Send(q, r); });
    http->Post("/Log", [this](const Request& q, Response& r) { Log(q, r); });
    http->Get("/Receive/?", [this](const Request& q, Response& r) { Receive(q, r); });
    http->Get("/ReceiveAll/?", [this](const Request& q, Response& r) { ReceiveAll(q, r); });
    http->Get("/Version", [this](const Request&, Response& r) {
        r.status = 200;
        r.set_header("Cache-Control", "no-store");
        r.set_content(options.latestVersion, "text/plain; charset=utf-8");
    });

    auto onlyPost = [](const Request&, Response& r) {
        r.set_header("Allow", "POST");
        Reply(r, 405, "use POST");
    };
    auto onlyGet = [](const Request&, Response& r) {
        r.set_header("Allow", "GET");
        Reply(r, 405, "use GET");
    };
    http->Get("/Send", onlyPost);
    http->Get("/Log", onlyPost);
    http->Post("/Receive/?", onlyGet);
    http->Post("/ReceiveAll/?", onlyGet);
    http->Post("/Version", onlyGet);

    if (webFiles) {
        http->Get("/play", [](const Request&, Response& r) { r.set_redirect("/play/", 301); });
        http->Get("/play/(.*)", [this](const Request& q, Response& r) { Play(q, r); });
    }
}

void ScoreServer::Send(const Request& request, Response& response)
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
    auto scoreText = nicknameText ? Field(*form, "score", response) : std::nullopt;
    if (!scoreText) {
        return;
    }
    auto score = InputRules::ParseScore(*scoreText);
    if (!score) {
        Reply(response, 400, "score must be a decimal integer from 0 to 2147483647");
        return;
    }
    auto nickname = InputRules::CleanNickname(*nicknameText);
    if (!nickname) {
        Reply(response, 400,
              fmt::format("nickname must be UTF-8 of at most {} characters", InputRules::maxNicknameChars));
        return;
    }
    WithStore(response, "Send", [&] {
        store.Send(*account, *nickname, *score);
        Reply(response, 200, "OK");
    });
}

void ScoreServer::Log(const Request& request, Response& response)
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
    auto contents = InputRules::CleanLogContents(*raw);
    if (!contents) {
        Reply(response, 400, fmt::format("contents must be UTF-8 of at most {} characters", InputRules::maxLogChars));
        return;
    }
    WithStore(response, "Log", [&] {
        store.Log(*account, *contents);
        Reply(response, 200, "OK");
    });
}

void ScoreServer::Receive(const Request& request, Response& response)
{
    auto account = QueryAccount(request, response);
    if (!account)
        return;
    WithStore(response, "Receive", [&] {
        auto score = store.Receive(*account);
        JsonText(response, fmt::format(R"({{"score":{}}})", score ? std::to_string(*score) : "null"));
    });
}

void ScoreServer::ReceiveAll(const Request& request, Response& response)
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
        if (!rows->empty()) {
            answer += ',';
            answer += *rows;
        }
        answer += ']';
        JsonText(response, answer);
    });
}

std::shared_ptr<const std::string> ScoreServer::RenderRows(const std::shared_ptr<const std::vector<Ranking::Row>>& rows)
{
    {
        std::lock_guard lock(renderMutex);
        if (rows == renderedFor && renderedRows) {
            return renderedRows;
        }
    }
    std::string text;
    for (const auto& row : *rows) {
        if (!text.empty()) {
            text += ',';
        }
        text += R"({"nickname":)";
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

void ScoreServer::Play(const Request& request, Response& response)
{
    auto file = webFiles->Find(request.matches[1].str());
    if (!file) {
        Reply(response, 404, "no such file");
        return;
    }
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(std::move(file->body), file->contentType);
}

bool ScoreServer::Bind(const std::string& host, int wantedPort)
{
    auto* listener = static_cast<Listener*>(http.get());
    if (wantedPort == 0) {
        port = listener->bind_to_any_port(host);
        if (port <= 0) {
            return false;
        }
    } else if (listener->bind_to_port(host, wantedPort)) {
        port = wantedPort;
    } else {
        return false;
    }
    listener->WidenBacklog(1024);
    return true;
}

void ScoreServer::Run()
{
    runEntered = true;
    if (!stopRequested) {
        http->listen_after_bind();
    }
    runFinished = true;
}

void ScoreServer::Stop()
{
    stopRequested = true;
    // The library ignores a stop that comes before it is listening; wait until it is.
    while (runEntered && !runFinished && !http->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (http->is_running() && !stopIssued.exchange(true)) {
        http->stop();
    }
}

} // namespace rd::server
