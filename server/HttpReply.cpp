#include "HttpReply.h"

namespace rd::server {

namespace http = boost::beast::http;

void HttpReply::Text(HttpResponse& response, int status, std::string_view text)
{
    Body(response, text, "text/plain; charset=utf-8");
    response.result(static_cast<unsigned>(status));
    response.body() += '\n';
}

void HttpReply::Json(HttpResponse& response, std::string_view text)
{
    Body(response, text, "application/json; charset=utf-8");
}

void HttpReply::Body(HttpResponse& response, std::string_view body, std::string_view contentType)
{
    response.result(http::status::ok);
    response.set(http::field::cache_control, "no-store");
    response.set(http::field::content_type, contentType);
    response.body().assign(body.data(), body.size());
}

} // namespace rd::server
