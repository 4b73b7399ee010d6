#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace rd::server {

/// A whole request as read, body included.
using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
/// An answer; the HTTP layer sets its length and keep-alive.
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

} // namespace rd::server
