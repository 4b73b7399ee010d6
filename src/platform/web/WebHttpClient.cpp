/*
 * Pairs each browser fetch with its request through a number held in the running map. Start enters
 * the request and launches the fetch, and Poll later takes finished answers, removes their entries
 * and ends the requests. Destruction aborts the fetches and fails what is left.
 */
#include "platform/web/WebHttpClient.h"

#include "platform/web/WebBridge.h"

namespace rd {

WebHttpClient::~WebHttpClient()
{
    rdweb_http_abort_all();
    for (auto& [id, request] : running)
        request->Fail("the game closed");
}

std::shared_ptr<HttpRequest> WebHttpClient::Get(const std::string& url) { return Start(url, nullptr); }

std::shared_ptr<HttpRequest> WebHttpClient::PostForm(const std::string& url, const HttpForm& form)
{
    std::string body = form.Encoded();
    return Start(url, &body);
}

std::shared_ptr<HttpRequest> WebHttpClient::Start(const std::string& url, const std::string* formBody)
{
    auto request = std::make_shared<HttpRequest>();
    int id = nextId++;
    running.emplace(id, request);
    // A null form body, not an empty one, marks a GET, so an empty form is still posted.
    rdweb_http_start(id, formBody ? 1 : 0, url.c_str(), formBody ? formBody->data() : nullptr,
                     formBody ? static_cast<int>(formBody->size()) : 0, limits.totalTimeoutMs,
                     static_cast<int>(limits.maxAnswerBytes));
    return request;
}

void WebHttpClient::Poll()
{
    int id = 0, status = 0, length = 0;
    char* text = nullptr;
    while (rdweb_http_next(&id, &status, &text, &length)) {
        // Taken before the lookup, so the browser's buffer is freed even when the number is no
        // longer known.
        std::string body = TakeBrowserString(text, length);
        auto found = running.find(id);
        if (found == running.end())
            continue;
        std::shared_ptr<HttpRequest> request = std::move(found->second);
        // The entry goes before the request ends, so RunningCount no longer includes it by then.
        running.erase(found);
        if (status == 0)
            request->Fail(body.empty() ? std::string("no answer") : body);
        else
            request->Complete(status, std::move(body));
    }
}

} // namespace rd
