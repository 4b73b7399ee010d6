#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rd::server::test {

/// A program started by a test: its standard output comes back through a pipe, its errors go to a file.
class ChildProcess {
public:
    /// Starts args[0] (a path) with the rest as arguments; Running() tells whether that worked.
    ChildProcess(const std::vector<std::string>& args, const std::string& errorFile);
    /// Kills what is still running and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Whether the program was started and has not been reaped.
    bool Running() const { return pid > 0; }
    /// The next line of standard output, or nothing when none comes in time or the pipe closes.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    /// Sends a signal.
    void Signal(int signal);
    /// The exit status (a signal as 128 + its number), or nothing when the program did not end in time.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    pid_t pid = -1;
    int output = -1;
    std::string buffer;
};

} // namespace rd::server::test
