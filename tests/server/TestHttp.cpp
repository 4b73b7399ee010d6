#include "TestHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rd::server::test {

TestHttp::Answer TestHttp::Raw(int port, std::string_view request, const char* from)
{
    Answer answer;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        close(fd);
        return answer;
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    // Read one answer: to the end of its Content-Length, or to the close when it has none.
    std::string reply;
    std::size_t wanted = std::string::npos;
    char chunk[4096];
    while (reply.size() < wanted) {
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        reply.append(chunk, static_cast<std::size_t>(n));
        auto headEnd = reply.find("\r\n\r\n");
        if (wanted == std::string::npos && headEnd != std::string::npos) {
            auto at = reply.find("Content-Length: ");
            if (at != std::string::npos && at < headEnd) {
                wanted = headEnd + 4 + std::stoul(reply.substr(at + 16));
            }
        }
    }
    close(fd);
    auto headEnd = reply.find("\r\n\r\n");
    if (!reply.starts_with("HTTP/1.1 ") || headEnd == std::string::npos) {
        return answer;
    }
    answer.status = std::stoi(reply.substr(9, 3));
    answer.headers = reply.substr(0, headEnd);
    answer.body = reply.substr(headEnd + 4);
    return answer;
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
    if (!contentType.empty()) {
        request += "Content-Type: " + std::string(contentType) + "\r\n";
    }
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    return Raw(port, request);
}

} // namespace rd::server::test
