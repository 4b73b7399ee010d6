/*
 * Runs HTTP transfers without blocking the caller, on one curl multi handle they all share. Start
 * registers a transfer and returns its request at once; Poll moves the transfers along, settles
 * those curl reports done and then drops them. Requests progress only while Poll or Drain is being
 * called. Drain keeps polling up to a deadline and abandons what is left, while the destructor
 * abandons at once.
 */
#include "platform/curl/CurlHttpClient.h"

#include "core/Debug.h"

#include <algorithm>
#include <curl/curl.h>
#include <mutex>
#include <string>

namespace rd {

// Holds what curl points into while a transfer runs: the error buffer, and the Transfer itself as
// the target of Collect. Each one sits behind a unique_ptr, so its address stays put when the list
// of transfers changes.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    std::string url;
    std::shared_ptr<HttpRequest> request;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    // A request refused before it ran; failed at the next poll, never inside the call.
    std::string startError;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

} // namespace

std::size_t CurlHttpClient::Collect(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    // Tested before appending, so the body never outgrows the limit: with 90 of 100 bytes held, a
    // chunk of 10 fits and one of 11 ends the transfer.
    if (transfer.body.size() + bytes > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0; // makes curl end the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Limits{}) {}

CurlHttpClient::CurlHttpClient(Limits limits) : limits(limits) {}

CurlHttpClient::~CurlHttpClient()
{
    // Has to come first, because the easy handles must leave the multi handle before that is
    // cleaned up.
    Abandon("the HTTP client closed");
    if (multi)
        curl_multi_cleanup(Multi(multi));
}

void CurlHttpClient::Abandon(const std::string& reason)
{
    for (auto& transfer : transfers) {
        // A request that is already settled keeps its outcome; only its handle is released.
        if (!transfer->request->IsDone()) {
            Debug::LogWarning("HTTP request to " + transfer->url + " abandoned: " + reason);
            transfer->request->Fail(reason);
        }
        if (transfer->easy) {
            curl_multi_remove_handle(Multi(multi), transfer->easy);
            curl_easy_cleanup(transfer->easy);
        }
    }
    transfers.clear();
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url) { return Start(url, nullptr); }

std::shared_ptr<HttpRequest> CurlHttpClient::PostForm(const std::string& url, const HttpForm& form)
{
    std::string body = form.Encoded();
    return Start(url, &body);
}

std::shared_ptr<HttpRequest> CurlHttpClient::Start(const std::string& url, const std::string* formBody)
{
    static std::once_flag globalInit;
    // Runs once per process, however many clients exist, and before any handle is made.
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!multi)
        multi = curl_multi_init();

    auto& transfer = *transfers.emplace_back(std::make_unique<Transfer>());
    transfer.request = std::make_shared<HttpRequest>();
    transfer.url = url;
    transfer.maxBytes = limits.maxAnswerBytes;
    CURL* easy = curl_easy_init();
    if (!multi || !easy) {
        // The transfer stays listed without an easy handle until Poll fails its request and erases
        // it.
        transfer.startError = "cannot start an HTTP request";
        if (easy)
            curl_easy_cleanup(easy);
        return transfer.request;
    }
    transfer.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Other schemes curl can speak, such as file, are refused.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    if (formBody) {
        // The size goes first, because curl uses it to know how much to copy. The copy lets the
        // caller's body string go once Start returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(formBody->size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, formBody->c_str());
    }
    if (curl_multi_add_handle(Multi(multi), easy) != CURLM_OK)
        transfer.startError = "cannot start an HTTP request";
    return transfer.request;
}

void CurlHttpClient::Poll()
{
    if (transfers.empty())
        return;
    int running = 0;
    curl_multi_perform(Multi(multi), &running);
    int left = 0;
    // Finish only settles the request. Handles are removed after this loop, since removing one
    // invalidates the message that curl returned for it.
    while (CURLMsg* message = curl_multi_info_read(Multi(multi), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        auto it = std::find_if(transfers.begin(), transfers.end(),
                               [&](const auto& t) { return t->easy == message->easy_handle; });
        if (it != transfers.end())
            Finish(**it, message->data.result);
    }
    for (auto& transfer : transfers) {
        if (!transfer->startError.empty())
            transfer->request->Fail(transfer->startError);
    }
    // Drops the entry and its handle; a caller's shared_ptr keeps the request itself alive.
    std::erase_if(transfers, [&](const auto& transfer) {
        if (!transfer->request->IsDone())
            return false;
        if (transfer->easy) {
            curl_multi_remove_handle(Multi(multi), transfer->easy);
            curl_easy_cleanup(transfer->easy);
        }
        return true;
    });
}

void CurlHttpClient::Drain(std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    Poll();
    while (!transfers.empty()) {
        // Rounded up, so 0.4 ms left counts as 1 ms; rounding down would give 0 and end the wait
        // early.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            break;
        // Returns when a socket stirs or one of curl's own timers is due, at the latest after left.
        curl_multi_poll(Multi(multi), nullptr, 0, static_cast<int>(left.count()), nullptr);
        Poll();
    }
    Abandon("the game quit before it finished");
}

void CurlHttpClient::Finish(Transfer& transfer, int result)
{
    // This only means the exchange ran through: a 404 also lands here and completes with its
    // status.
    if (result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        transfer.request->Complete(static_cast<int>(status), std::move(transfer.body));
        return;
    }
    // The size limit is asked about first, since curl itself would report just a write error. Its
    // error buffer may be empty, and then the general text for the code is used.
    std::string reason = transfer.tooLarge ? "the answer is larger than " + std::to_string(transfer.maxBytes) + " bytes"
                         : transfer.errorBuffer[0] ? std::string(transfer.errorBuffer)
                                                   : std::string(curl_easy_strerror(static_cast<CURLcode>(result)));
    Debug::LogWarning("HTTP request to " + transfer.url + " failed: " + reason);
    transfer.request->Fail(std::move(reason));
}

} // namespace rd
