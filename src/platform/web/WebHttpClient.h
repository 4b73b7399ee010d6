#pragma once
#include "core/HttpClient.h"

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace rd {

// HTTP through the browser's fetch. Answers arrive between frames and are handed to their requests
// only by Poll, so a request never finishes inside the call that starts it. Every request ends: one
// that gets no answer, is redirected, takes too long or sends too much fails.
// A page cannot block, so Drain only polls: fetches in flight when the game quits go on while the
// page stays open (it does, showing its goodbye), and POSTs are sent keepalive, so a Send still
// lands when the page is reloaded or closed.
class WebHttpClient : public HttpClient {
public:
    struct Limits {
        int totalTimeoutMs = 15000;
        std::size_t maxAnswerBytes = 1 << 20;
    };

    WebHttpClient() = default;
    explicit WebHttpClient(Limits limits) : limits(limits) {}
    // Requests still running fail (their routines, if any, see them done).
    ~WebHttpClient() override;
    WebHttpClient(const WebHttpClient&) = delete;
    WebHttpClient& operator=(const WebHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm& form) override;
    void Poll() override;

    // Requests started and not finished yet.
    std::size_t RunningCount() const { return running.size(); }

private:
    std::shared_ptr<HttpRequest> Start(const std::string& url, const std::string* formBody);

    Limits limits;
    int nextId = 1;
    std::unordered_map<int, std::shared_ptr<HttpRequest>> running;
};

} // namespace rd
