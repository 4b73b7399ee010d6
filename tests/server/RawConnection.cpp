/*
 * Speaks HTTP/1.1 as a client over one TCP socket. Fill appends what arrives to pending, and
 * TakeAnswer cuts one complete answer off its front, so answers that arrive together or in pieces
 * come out one at a time. Next and Answers try TakeAnswer first and call Fill when that fails.
 * Fill sets closed when the server's side ends, while fd stays open until the destructor.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rd::server::test {

// On failure fd is -1 and closed is true, so Send returns false and the readers return at once
// with nothing.
RawConnection::RawConnection(int port, const char* from)
{
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Bounds the connect and each send, so a server that takes nothing cannot hang a test.
    timeval timeout{10, 0};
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
        fd = -1;
        closed = true;
    }
}

RawConnection::~RawConnection()
{
    if (fd >= 0) {
        close(fd);
    }
}

bool RawConnection::Send(std::string_view bytes)
{
    while (fd >= 0 && !bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the test program. send may take part of the bytes, so the loop goes on with
        // the rest.
        ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd >= 0;
}

// False means no new bytes. After a timeout closed stays false; once recv reports the end or an
// error it is true.
bool RawConnection::Fill(std::chrono::milliseconds wait)
{
    if (fd < 0 || closed) {
        return false;
    }
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) {
        return false;
    }
    char chunk[65536];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
        closed = true;
        return false;
    }
    pending.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// With the blank line at 80 and a length of 5, it needs 80 + 4 + 5 = 89 bytes and then removes
// them. With fewer it returns false and leaves pending as it was.
bool RawConnection::TakeAnswer(bool head, Answer& answer)
{
    auto headEnd = pending.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return false;
    }
    std::size_t length = 0;
    auto at = pending.find("Content-Length: ");
    // A match past the headers belongs to a body or to the next answer and is ignored.
    if (at != std::string::npos && at < headEnd) {
        length = std::stoul(pending.substr(at + 16));
    }
    std::size_t bodyLength = head ? 0 : length;
    if (pending.size() < headEnd + 4 + bodyLength) {
        return false;
    }
    answer.status = pending.starts_with("HTTP/1.1 ") ? std::stoi(pending.substr(9, 3)) : 0;
    answer.headers = pending.substr(0, headEnd);
    answer.body = pending.substr(headEnd + 4, bodyLength);
    pending.erase(0, headEnd + 4 + bodyLength);
    return true;
}

RawConnection::Answer RawConnection::Next(std::chrono::milliseconds wait)
{
    Answer answer;
    while (!TakeAnswer(false, answer) && Fill(wait)) {
    }
    return answer;
}

std::vector<RawConnection::Answer> RawConnection::Answers(std::chrono::milliseconds wait,
                                                          const std::vector<bool>& heads)
{
    std::vector<Answer> answers;
    for (;;) {
        Answer answer;
        bool head = answers.size() < heads.size() && heads[answers.size()];
        if (TakeAnswer(head, answer)) {
            answers.push_back(std::move(answer));
        } else if (!Fill(wait)) {
            return answers;
        }
    }
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds wait)
{
    auto until = std::chrono::steady_clock::now() + wait;
    while (!closed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Bytes that arrive meanwhile stay in pending for a later read. The time left is worked
        // out anew each round, so they do not prolong the wait.
        Fill(left);
    }
    return true;
}

} // namespace rd::server::test
