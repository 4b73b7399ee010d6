#pragma once
#include "core/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace rd {

// HTTP on libcurl's multi interface, driven by Poll on the game's own thread (no thread of ours).
// Only http and https addresses are fetched, redirects are not followed, and every request ends:
// one that cannot connect, hangs or sends too much fails when its time or size runs out.
class CurlHttpClient : public HttpClient {
public:
    struct Limits {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 15000;
        std::size_t maxAnswerBytes = 1 << 20;
    };

    CurlHttpClient();
    explicit CurlHttpClient(Limits limits);
    // Requests still running fail (their routines, if any, see them done).
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm& form) override;
    void Poll() override;
    // Polls until every request ended or the limit passed, sleeping on the sockets in between.
    void Drain(std::chrono::milliseconds limit) override;

    // Limits of the requests started from now on.
    void SetLimits(Limits value) { limits = value; }
    // Requests started and not finished yet.
    std::size_t RunningCount() const { return transfers.size(); }

private:
    struct Transfer;

    static std::size_t Collect(char* data, std::size_t size, std::size_t count, void* transfer);
    std::shared_ptr<HttpRequest> Start(const std::string& url, const std::string* formBody);
    void Finish(Transfer& transfer, int result);
    // Fails the requests still running, logged with the reason, and forgets every transfer.
    void Abandon(const std::string& reason);

    Limits limits;
    void* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
};

} // namespace rd
