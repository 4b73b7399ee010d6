#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace rd::server::test {

/// One kept-open client connection over a plain socket, for tests that need the connection itself:
/// several requests on it, bytes sent slowly, or how long the server keeps it.
class RawConnection {
public:
    /// One answer read off the connection; status 0 when none came, or not an HTTP/1.1 one.
    struct Answer {
        int status = 0;
        std::string headers;
        std::string body;
    };

    /// Connects to 127.0.0.1:port from the source address `from`.
    RawConnection(int port, const char* from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    /// False when the connection failed.
    bool Connected() const { return fd >= 0; }
    /// Sends all of bytes; false when the server no longer takes them.
    bool Send(std::string_view bytes);
    /// Reads answers until the server closes or `wait` passes without a byte. Answers to HEAD carry no body;
    /// heads says which of the answers, in order, are those.
    std::vector<Answer> Answers(std::chrono::milliseconds wait, const std::vector<bool>& heads = {});
    /// Reads one answer, waiting at most `wait` for each of its bytes.
    Answer Next(std::chrono::milliseconds wait);
    /// True once the server has closed its side, waiting at most `wait` for it.
    bool ClosedWithin(std::chrono::milliseconds wait);

private:
    bool Fill(std::chrono::milliseconds wait);
    bool TakeAnswer(bool head, Answer& answer);

    int fd = -1;
    bool closed = false;
    std::string pending;
};

} // namespace rd::server::test
