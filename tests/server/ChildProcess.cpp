/*
 * Starts a program with posix_spawn, hands back its standard output line by line through a pipe
 * and collects its exit status, both within a time limit. The constructor sets pid and output,
 * ReadLine gathers chunks in buffer, and Signal and Wait act on pid, which is -1 when there is
 * nothing to reap. Callers with much output to expect read it before Wait, since a child blocked
 * on a full pipe would not exit.
 */
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rd::server::test {

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::string& errorFile)
{
    int pipeFds[2];
    // Close-on-exec covers both ends; the copy made by dup2 loses the flag, so the child keeps
    // only its standard output.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Nothing else of ours leaks in: wrk, for one, sizes its event loop by its connection count and fails
    // on any descriptor numbered beyond it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end open, ReadLine would never see the end of the output.
    close(pipeFds[1]);
    output = pipeFds[0];
}

ChildProcess::~ChildProcess()
{
    if (pid > 0) {
        Signal(SIGKILL);
        Wait(std::chrono::seconds(5));
    }
    if (output >= 0) {
        close(output);
    }
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto end = buffer.find('\n'); end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return line;
        }
        // Counted anew each round, so that chunks without a newline don't stretch the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output < 0) {
            return std::nullopt;
        }
        pollfd fd{output, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        char chunk[512];
        ssize_t got = read(output, chunk, sizeof chunk);
        if (got <= 0) {
            return std::nullopt;
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

void ChildProcess::Signal(int signal)
{
    // kill with a pid of -1 would signal every process this one may signal.
    if (pid > 0) {
        kill(pid, signal);
    }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Forgetting the pid keeps a later Signal from hitting a new process that got the same
            // number.
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace rd::server::test
