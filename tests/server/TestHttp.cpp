/*
 * Builds GET and POST requests as text and passes them to Raw, which opens a connection, sends the
 * bytes unchanged and waits up to ten seconds for one answer.
 */
#include "TestHttp.h"

#include <string>

namespace rd::server::test {

TestHttp::Answer TestHttp::Raw(int port, std::string_view request, const char* from)
{
    RawConnection connection(port, from);
    connection.Send(request);
    return connection.Next(std::chrono::seconds(10));
}

TestHttp::Answer TestHttp::Get(int port, std::string_view target, const char* from)
{
    std::string request = "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    return Raw(port, request, from);
}

TestHttp::Answer TestHttp::Post(int port, std::string_view target, std::string_view body,
                                std::string_view contentType)
{
    std::string request = "POST " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    // An empty type leaves the header out altogether, so a test can post a body without one.
    if (!contentType.empty()) {
        request += "Content-Type: " + std::string(contentType) + "\r\n";
    }
    // The length counts bytes, not characters, so UTF-8 bodies are framed correctly.
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    return Raw(port, request);
}

} // namespace rd::server::test
