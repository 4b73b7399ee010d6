#pragma once

#include "ConnectionCounter.h"
#include "HttpMessage.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rd::server {

class HttpListener;

/// One client connection: reads requests strictly, one at a time, and answers them in order. A request
/// that cannot be read as one unambiguous message is refused and the connection closed, so nothing the
/// client sent after it is ever read as a request of its own.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    /// client is the rate-limit key of the peer address.
    HttpSession(boost::asio::ip::tcp::socket socket, HttpListener& listener, ConnectionCounter::Ticket ticket,
                std::string client);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    /// Starts reading; the session keeps itself alive until it closes.
    void Start();
    /// From any thread that holds the session: closes now when waiting for a request, after the answer in
    /// progress otherwise.
    void Shutdown();

private:
    using ErrorCode = boost::system::error_code;

    void AwaitRequest();
    void OnFirstBytes(const ErrorCode& error, std::size_t bytes);
    void ReadHeader();
    void OnHeader(const ErrorCode& error);
    void ReadBody();
    void OnBody(const ErrorCode& error);
    void Dispatch();
    void AnswerOnWorker();
    void Refuse(int status, std::string_view text);
    void ReadFailed(const ErrorCode& error);
    void Write();
    void OnWritten(const ErrorCode& error);
    void Linger();
    void Drain();
    void Close();

    boost::beast::tcp_stream stream;
    HttpListener& listener;
    ConnectionCounter::Ticket ticket;
    std::string client;
    boost::beast::flat_buffer buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser;
    HttpRequest request;
    HttpResponse response;
    std::size_t served = 0;
    std::size_t lingered = 0;
    bool waiting = false;
    bool closing = false;
    bool refused = false;
};

} // namespace rd::server
