/*
 * Starts a redis-server as a child process and finds out whether it answers. The constructor picks
 * a port and calls Launch, which runs the program and polls it with Pong until it replies, exits
 * or five seconds pass. The result of Launch becomes ready, and a failure leaves its reason in
 * why. Restart goes through Stop and Launch again with the port and folder it had.
 */
#include "RedisProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rd::server::test {

namespace {

std::string FindRedisServer()
{
    for (const char* candidate : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"}) {
        if (access(candidate, X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Binds port 0, so the system picks a free port, and reads back which one. Nothing holds the port
// after close, so another program can take it before redis-server does. Returns 0 on failure.
int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

bool Pong(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && write(fd, "PING\r\n", 6) == 6) {
        // The read leaves out the last byte, so the zeroed buffer stays a terminated string.
        char reply[16] = {};
        ok = read(fd, reply, sizeof reply - 1) > 0 && std::string_view(reply).starts_with("+PONG");
    }
    close(fd);
    return ok;
}

} // namespace

RedisProcess::RedisProcess(std::vector<std::string> extraArgs) : extraArgs(std::move(extraArgs))
{
    // Each try takes a new port, as the last one may have been taken in between.
    for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
        port = FreePort();
        ready = Launch();
    }
}

RedisProcess::~RedisProcess()
{
    if (process) {
        process->Signal(SIGTERM);
        // Gives the server up to three seconds to exit before dir is destroyed with the other
        // members.
        process->Wait(std::chrono::seconds(3));
    }
}

std::string RedisProcess::Url() const
{
    return "redis://127.0.0.1:" + std::to_string(port);
}

bool RedisProcess::Launch()
{
    std::string binary = FindRedisServer();
    if (binary.empty()) {
        why = "redis-server is not installed (tools/install-deps.sh installs it)";
        return false;
    }
    std::vector<std::string> args{binary,   "--port",      std::to_string(port), "--bind", "127.0.0.1",
                                  "--save", "",            "--appendonly",       "no",     "--dir",
                                  dir.Path().string(),     "--daemonize",        "no",     "--logfile", ""};
    // These come last, so they can override the settings above.
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    process = std::make_unique<ChildProcess>(args, (dir.Path() / "redis.log").string());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Pong(port)) {
            return true;
        }
        // A process that has already ended will not answer, so the loop stops early.
        if (process->Wait(std::chrono::milliseconds(0))) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream log(dir.Path() / "redis.log");
    std::string tail((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Keeps at most the last 300 characters: a log of 1000 is cut at 700, one of 120 is taken
    // whole.
    why = "redis-server did not start on port " + std::to_string(port) + ": " +
          tail.substr(tail.size() > 300 ? tail.size() - 300 : 0);
    process.reset();
    return false;
}

void RedisProcess::Stop()
{
    if (process) {
        process->Signal(SIGKILL);
        process->Wait(std::chrono::seconds(3));
        process.reset();
    }
    ready = false;
}

bool RedisProcess::Restart()
{
    Stop();
    // Uses the old port, so addresses handed out earlier stay right, and makes a single try.
    ready = Launch();
    return ready;
}

} // namespace rd::server::test
