#include "HttpSession.h"

#include "HttpListener.h"
#include "HttpReply.h"
#include "HttpRouter.h"
#include "ServerLog.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <exception>
#include <fmt/format.h>

namespace rd::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t readChunk = 4096;
// After a refusal the rest of what the client sent is read and dropped for a while before the close: a
// close with unread bytes resets the connection, and the reset can overtake the refusal.
constexpr std::size_t lingerBytes = 64 * 1024;
constexpr std::chrono::seconds lingerTime{1};
constexpr std::string_view continueLine = "HTTP/1.1 100 Continue\r\n\r\n";

// A header over its cap is refused as a too-long address when the request line alone is past the cap.
bool RequestLineOver(const beast::flat_buffer& buffer, std::size_t maxTarget)
{
    std::string_view text(static_cast<const char*>(buffer.data().data()), buffer.size());
    auto end = text.find("\r\n");
    return end == std::string_view::npos || end > maxTarget;
}

template <class Work>
void Guarded(const HttpRequest& request, HttpResponse& response, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        ServerLog::Error(fmt::format("{} {} failed: {}", request.method_string(),
                                     request.target(), error.what()));
        response = {};
        response.version(11);
        HttpReply::Text(response, 500, "internal error");
    }
}

} // namespace

HttpSession::HttpSession(tcp::socket socket, HttpListener& listener, ConnectionCounter::Ticket ticket,
                         std::string client)
    : stream(std::move(socket)), listener(listener), ticket(std::move(ticket)), client(std::move(client)),
      buffer(listener.Limits().maxHeaderBytes + listener.Limits().maxBodyLength + readChunk)
{
}

HttpSession::~HttpSession()
{
    listener.Forget(*this);
}

void HttpSession::Start()
{
    asio::dispatch(stream.get_executor(), [self = shared_from_this()] { self->AwaitRequest(); });
}

void HttpSession::Shutdown()
{
    asio::post(stream.get_executor(), [self = shared_from_this()] {
        self->closing = true;
        if (self->waiting) {
            self->stream.cancel();
        }
    });
}

void HttpSession::AwaitRequest()
{
    if (closing || listener.Stopping()) {
        Close();
        return;
    }
    // Pipelined requests are already here and are answered in the order they came.
    if (buffer.size() > 0) {
        ReadHeader();
        return;
    }
    const RequestLimits& limits = listener.Limits();
    waiting = true;
    stream.expires_after(served == 0 ? limits.requestDeadline : limits.keepAliveTimeout);
    stream.async_read_some(buffer.prepare(readChunk), [self = shared_from_this()](const ErrorCode& error,
                                                                                  std::size_t bytes) {
        self->OnFirstBytes(error, bytes);
    });
}

void HttpSession::OnFirstBytes(const ErrorCode& error, std::size_t bytes)
{
    waiting = false;
    if (error) {
        Close();
        return;
    }
    buffer.commit(bytes);
    ReadHeader();
}

void HttpSession::ReadHeader()
{
    const RequestLimits& limits = listener.Limits();
    // The deadline runs from the request's first byte to its last, however the client spaces them.
    stream.expires_after(limits.requestDeadline);
    parser.emplace();
    parser->header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    parser->body_limit(limits.maxBodyLength);
    http::async_read_header(stream, buffer, *parser,
                            [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->OnHeader(error); });
}

void HttpSession::OnHeader(const ErrorCode& error)
{
    if (error) {
        ReadFailed(error);
        return;
    }
    const auto& head = parser->get();
    for (const auto& field : head) {
        if (field.name_string().size() + field.value().size() + 4 > listener.Limits().maxHeaderLine) {
            Refuse(431, "a header line is too long");
            return;
        }
    }
    // Any other coding leaves the body's end to guesswork, which is how one request hides in another.
    if (head.count(http::field::transfer_encoding) > 0 && !parser->chunked()) {
        Refuse(400, "only the chunked transfer coding is accepted");
        return;
    }
    if (head.method() == http::verb::post && !parser->chunked() && !parser->content_length()) {
        Refuse(411, "a POST needs a Content-Length");
        return;
    }
    if (beast::iequals(head[http::field::expect], "100-continue") && !parser->is_done()) {
        asio::async_write(stream, asio::buffer(continueLine.data(), continueLine.size()),
                          [self = shared_from_this()](const ErrorCode& written, std::size_t) {
                              if (written) {
                                  self->Close();
                                  return;
                              }
                              self->ReadBody();
                          });
        return;
    }
    ReadBody();
}

void HttpSession::ReadBody()
{
    if (parser->is_done()) {
        OnBody({});
        return;
    }
    http::async_read(stream, buffer, *parser,
                     [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->OnBody(error); });
}

void HttpSession::OnBody(const ErrorCode& error)
{
    if (error) {
        ReadFailed(error);
        return;
    }
    request = parser->release();
    parser.reset();
    Dispatch();
}

void HttpSession::ReadFailed(const ErrorCode& error)
{
    parser.reset();
    if (error == http::error::header_limit) {
        if (RequestLineOver(buffer, listener.Limits().maxTargetLength)) {
            Refuse(414, "the address is too long");
        } else {
            Refuse(431, "the header is too large");
        }
    } else if (error == http::error::body_limit) {
        Refuse(413, "413 Payload Too Large");
    } else if (error.category() == http::make_error_code(http::error::bad_method).category() &&
               error != http::error::end_of_stream && error != http::error::partial_message) {
        Refuse(400, "400 Bad Request");
    } else {
        // The client left, or ran out of time: nobody is waiting for an answer.
        Close();
    }
}

void HttpSession::Dispatch()
{
    response = {};
    response.version(11);
    refused = false;
    bool answered = true;
    Guarded(request, response, [&] { answered = listener.Router().AnswerAtOnce(request, client, response); });
    if (answered) {
        Write();
        return;
    }
    AnswerOnWorker();
}

void HttpSession::AnswerOnWorker()
{
    // The guard keeps the event loop running until the worker's answer is written.
    auto work = asio::make_work_guard(stream.get_executor());
    bool queued = listener.Workers().TryPost([self = shared_from_this(), work]() {
        Guarded(self->request, self->response, [&] { self->listener.Router().Answer(self->request, self->response); });
        asio::post(self->stream.get_executor(), [self] { self->Write(); });
    });
    if (!queued) {
        HttpReply::Text(response, 503, "the server is busy, try again later");
        Write();
    }
}

void HttpSession::Refuse(int status, std::string_view text)
{
    // Nothing of the refused request guides the answer, and nothing after it is read.
    request = {};
    response = {};
    response.version(11);
    HttpReply::Text(response, status, text);
    refused = true;
    Write();
}

void HttpSession::Write()
{
    const RequestLimits& limits = listener.Limits();
    ++served;
    response.keep_alive(!refused && !closing && !listener.Stopping() && request.keep_alive() &&
                        served < limits.keepAliveMaxCount && limits.keepAliveTimeout.count() > 0);
    if (request.method() == http::verb::head) {
        auto length = response.body().size();
        response.body().clear();
        response.content_length(length);
    } else {
        response.prepare_payload();
    }
    stream.expires_after(limits.writeTimeout);
    http::async_write(stream, response,
                      [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->OnWritten(error); });
}

void HttpSession::OnWritten(const ErrorCode& error)
{
    if (error) {
        Close();
    } else if (!response.keep_alive()) {
        Linger();
    } else {
        AwaitRequest();
    }
}

void HttpSession::Linger()
{
    ErrorCode ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream.expires_after(lingerTime);
    buffer.consume(buffer.size());
    Drain();
}

void HttpSession::Drain()
{
    stream.async_read_some(buffer.prepare(readChunk),
                           [self = shared_from_this()](const ErrorCode& error, std::size_t bytes) {
                               self->lingered += bytes;
                               if (error || self->lingered >= lingerBytes) {
                                   self->Close();
                                   return;
                               }
                               self->Drain();
                           });
}

void HttpSession::Close()
{
    ErrorCode ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream.close();
}

} // namespace rd::server
