/*
 * Accepts loopback connections one after another on a background thread, reads a whole request,
 * records it and sends what the script returns. The constructor returns with the port already
 * listening, so a client can connect at once. The destructor raises a flag that the waiting loops
 * check, then joins the thread. The list of received requests is shared between the threads under
 * a mutex.
 */
#pragma once
// A tiny HTTP server for client tests that answers whatever the test scripts: wrong statuses,
// garbage, answers that come too late. One request per connection, served on its own thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rd::test {

class ScriptedServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        // Wait this long before answering (the server still stops promptly).
        std::chrono::milliseconds delay{0};
        // Close without a byte of answer.
        bool hangUp = false;
    };
    using Script = std::function<Reply(const Request&)>;

    explicit ScriptedServer(Script script) : script(std::move(script))
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The port stays 0, so the system picks a free one; getsockname reads it back below.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, once the socket it serves is listening.
        thread = std::thread([this] { Serve(); });
    }
    ~ScriptedServer()
    {
        // The flag must come before the join, or the thread would keep waiting for connections.
        // The listener is closed after the join, when nothing polls it any more.
        stopping = true;
        thread.join();
        ::close(listener);
    }

    // "http://127.0.0.1:PORT/"
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    // The requests received so far.
    std::vector<Request> Received()
    {
        std::lock_guard lock(mutex);
        return received;
    }

    // A loopback address where nothing listens.
    static std::string RefusingUrl()
    {
        // Binding to port 0 finds a free port; the socket never listens and is closed at once, so
        // connecting there is refused.
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    }

private:
    bool WaitReadable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        // Polls in slices of 20 ms, so that a stop is noticed soon even when nothing arrives.
        while (!stopping)
            if (::poll(&p, 1, 20) > 0)
                return true;
        return false;
    }

    // Appends what the client sent next; false when it closed or the server stops.
    bool ReadMore(int client, std::string& data)
    {
        char buffer[4096];
        if (!WaitReadable(client))
            return false;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        // 0 means the client closed its side, a negative value an error.
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    void Serve()
    {
        while (WaitReadable(listener)) {
            int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            Handle(client);
            ::close(client);
        }
    }

    void Handle(int client)
    {
        std::string data;
        std::size_t headEnd;
        // The head may arrive in several pieces, so reading goes on until the blank line that ends
        // it.
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
            if (!ReadMore(client, data))
                return;
        // Without the header the body counts as empty. The name is matched in exactly this
        // spelling, and 16 is its length with colon and space.
        std::size_t length = 0;
        if (auto at = data.find("Content-Length: "); at != std::string::npos && at < headEnd)
            length = std::stoul(data.substr(at + 16));
        // With the head ending at 60 and a length of 5, this waits for 60 + 4 + 5 = 69 bytes.
        while (data.size() < headEnd + 4 + length)
            if (!ReadMore(client, data))
                return;
        Request request;
        std::size_t space = data.find(' ');
        request.method = data.substr(0, space);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so 6 - 3 - 1 = 2 characters are taken
        // from 4: "/a".
        request.target = data.substr(space + 1, data.find(' ', space + 1) - space - 1);
        request.body = data.substr(headEnd + 4, length);
        {
            // Recorded before the script and its delay, so a test sees the request while the
            // answer is pending. The lock ends with this block, so the script may call Received()
            // itself.
            std::lock_guard lock(mutex);
            received.push_back(request);
        }
        // The script runs on the server's thread: state it shares with the test needs its own
        // protection.
        Reply reply = script(request);
        auto until = std::chrono::steady_clock::now() + reply.delay;
        while (!stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (reply.hangUp || stopping)
            return;
        // The length counts the body alone. MSG_NOSIGNAL keeps a client that has already gone from
        // raising SIGPIPE here.
        std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nContent-Length: " +
                             std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    Script script;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<Request> received;
    std::thread thread;
};

} // namespace rd::test
