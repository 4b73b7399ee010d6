/*
 * Runs a score server as a child process when the game's address is on this machine and nothing
 * answers there. The constructor goes through its checks in order and leaves with a log line at
 * the first that rules out a start. Start forks the program and waits on a pipe for its listening
 * line, and Stop ends the child and collects it. A positive pid marks a child that Stop must deal
 * with, and the destructor relies on that.
 */
#include "app/LocalServer.h"

#include "app/ServerAddress.h"
#include "core/Debug.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rd {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at zero because poll takes a negative timeout as no limit and would wait forever.
    return static_cast<int>(std::max<long long>(left, 0));
}

// Whether anything takes a connection at the numeric address host, port.
bool Answers(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    // Numeric only, so the probe cannot get stuck in a name lookup.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* resolved = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &resolved) != 0)
        return false;
    bool answered = false;
    // A non-blocking socket lets poll limit the connection attempt to one second.
    int fd = socket(resolved->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        if (connect(fd, resolved->ai_addr, resolved->ai_addrlen) == 0) {
            answered = true;
        } else if (errno == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            // Being writable only says that the attempt is over; SO_ERROR tells whether it worked,
            // and is not zero after a refusal.
            answered = poll(&wait, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                       error == 0;
        }
        close(fd);
    }
    freeaddrinfo(resolved);
    return answered;
}

// Waits for the server's "listening on host:port" line on fd until the deadline; false when it ends
// or stays silent.
bool AwaitListening(int fd, Clock::time_point deadline)
{
    // The text is collected across reads because the line can arrive in pieces, such as "listen"
    // and then "ing on host:port".
    std::string said;
    for (;;) {
        if (said.find("listening on ") != std::string::npos && said.find('\n') != std::string::npos)
            return true;
        pollfd wait{fd, POLLIN, 0};
        // The time left is worked out anew on each pass, so a server that keeps printing other
        // text cannot stretch the deadline.
        if (poll(&wait, 1, MillisecondsUntil(deadline)) <= 0)
            return false;
        char chunk[256];
        ssize_t got = read(fd, chunk, sizeof chunk);
        // Zero bytes mean that the writing end has closed, as when the server exits early.
        if (got <= 0)
            return false;
        said.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace

LocalServer::LocalServer(const Options& options)
{
    const std::string& url = options.serverUrl;
    std::optional<ServerAddress> address = ServerAddress::Parse(url);
    if (!address) {
        Debug::Log("The score server " + url + " is not a plain http:// address; no server of our own is started");
        return;
    }
    std::vector<std::string> local = address->LocalAddresses();
    if (local.empty()) {
        Debug::Log("The score server " + url + " is on another machine; the game uses it as it is");
        return;
    }
    // One answer on any of the local addresses is enough to leave the port alone; a server of our
    // own is bound to the first address only.
    for (const std::string& host : local) {
        if (Answers(host, address->port())) {
            Debug::Log("A score server already answers at " + url + "; the game uses it");
            return;
        }
    }
    if (!fs::is_regular_file(options.program)) {
        Debug::LogWarning("No score server program at " + options.program.string() +
                          "; the ranking stays empty until a server answers at " + url);
        return;
    }
    std::error_code error;
    // A missing web folder does not stop the start, it only leaves out the --web argument.
    bool site = !options.webSite.empty() && fs::is_directory(options.webSite, error);
    if (!Start(options, local.front(), address->port(), site))
        return;
    Debug::Log("Started a score server at " + url + " for this game: scores in " +
               (options.dataDir / "scores.db").string() + ", its log in " + (options.dataDir / "server.log").string());
    if (site)
        Debug::Log("It serves the web build of " + options.webSite.string() + " at " + url +
                   (url.ends_with('/') ? "" : "/") + "play/");
}

LocalServer::~LocalServer() { Stop(); }

fs::path LocalServer::NextToThisProgram(const std::string& name)
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the bare name is returned and counts from the current folder.
    return error ? fs::path(name) : self.parent_path() / name;
}

bool LocalServer::Start(const Options& options, const std::string& host, int port, bool site)
{
    std::error_code error;
    fs::create_directories(options.dataDir, error);
    std::string log = (options.dataDir / "server.log").string();
    std::vector<std::string> args{options.program.string(), "--bind", host, "--port", std::to_string(port),
                                  "--db", (options.dataDir / "scores.db").string()};
    if (site) {
        args.emplace_back("--web");
        args.push_back(options.webSite.string());
    }
    // The pointers lead into the strings of args, which must not change before execv. All of this
    // is built ahead of the fork because allocating memory in the child could deadlock if another
    // thread held the heap's lock.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int said[2];
    // Close-on-exec keeps both ends out of other programs; the copy that dup2 puts on standard
    // output does not carry the flag and survives execv.
    if (pipe2(said, O_CLOEXEC) != 0) {
        Debug::LogError("Cannot start the score server: no pipe");
        return false;
    }
    // Taken before the fork to close a gap: if the game dies before prctl takes effect no signal
    // comes, but getppid then differs and the child exits.
    pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // Only what is safe between fork and exec: the server goes when the game goes, however it goes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(said[1], STDOUT_FILENO);
        dup2(errors >= 0 ? errors : nothing, STDERR_FILENO);
        // Closes what was inherited from the game, after the three standard streams are in place.
        close_range(3, ~0U, 0);
        execv(argv[0], argv.data());
        // Reached only if execv fails. The exit closes the pipe, so the parent stops waiting at
        // once.
        _exit(127);
    }
    // While the parent held this end open, read would not report the end of a dead child's output,
    // and the wait would last until the deadline.
    close(said[1]);
    if (pid < 0) {
        close(said[0]);
        Debug::LogError("Cannot start the score server: fork failed");
        return false;
    }
    bool listening = AwaitListening(said[0], Clock::now() + options.startTimeout);
    close(said[0]);
    if (!listening) {
        Debug::LogError("The score server did not start at " + options.serverUrl + " (see " + log + ")");
        // Collects the failed child and resets pid, so the destructor has nothing left to do.
        Stop();
    }
    return listening;
}

void LocalServer::Stop()
{
    // The guard matters beyond saving work: kill with 0 or -1 would signal a whole group of
    // processes.
    if (pid <= 0)
        return;
    // It finishes the answers in flight, then goes; one that hangs is killed.
    kill(pid, SIGTERM);
    auto deadline = Clock::now() + std::chrono::seconds(5);
    // With WNOHANG, 0 means still running; the child's pid or an error ends the loop.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this wait can block; it keeps the child from staying
            // behind as a zombie.
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = -1;
}

} // namespace rd
