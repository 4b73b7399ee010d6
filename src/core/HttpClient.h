#pragma once
#include "core/HttpForm.h"
#include "core/HttpRequest.h"

#include <chrono>
#include <memory>
#include <string>

namespace rd {

// A backend's HTTP: requests run in the background and are moved on by Poll, which the engine
// calls once per frame. No call blocks.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Starts a GET of url.
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url) = 0;
    // Starts a POST of a URL-encoded form to url.
    virtual std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm& form) = 0;
    // Finishes the requests whose answers arrived, or whose time ran out.
    virtual void Poll() = 0;
    // On the way out of the process: waits up to limit for the requests in flight, then fails the
    // ones still running. The only call that blocks; a backend that cannot wait only polls.
    virtual void Drain(std::chrono::milliseconds /*limit*/) { Poll(); }
};

} // namespace rd
