#pragma once

#include "HttpMessage.h"

#include <string>

namespace rd::server {

/// What the HTTP layer asks of the protocol. Cheap answers are given on the event loop; an answer that
/// waits on the store or the disk is given on a worker, so a slow store never stalls other connections.
class HttpRouter {
public:
    virtual ~HttpRouter() = default;

    /// Answers request from client (its rate-limit key) when that needs neither store nor disk; false
    /// leaves response untouched for Answer.
    virtual bool AnswerAtOnce(const HttpRequest& request, const std::string& client, HttpResponse& response) = 0;
    /// Answers a request AnswerAtOnce left; runs on a worker thread.
    virtual void Answer(const HttpRequest& request, HttpResponse& response) = 0;
};

} // namespace rd::server
