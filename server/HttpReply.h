#pragma once

#include "HttpMessage.h"

#include <string_view>

namespace rd::server {

/// The answers every route shares: plain text that says why, and JSON, neither kept by caches.
class HttpReply {
public:
    /// status with text and a line end.
    static void Text(HttpResponse& response, int status, std::string_view text);
    /// 200 with a JSON body.
    static void Json(HttpResponse& response, std::string_view text);
    /// 200 with body of the given media type.
    static void Body(HttpResponse& response, std::string_view body, std::string_view contentType);
};

} // namespace rd::server
