#pragma once

#include "ChildProcess.h"
#include "TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace rd::server::test {

/// A private redis-server on a free loopback port, keeping its files in a temp folder and nothing on disk
/// unless asked.
class RedisProcess {
public:
    /// Starts it with extra redis-server arguments (such as its persistence); Ready() tells whether it answers.
    explicit RedisProcess(std::vector<std::string> extraArgs = {});
    ~RedisProcess();

    /// Whether it runs and answers PING.
    bool Ready() const { return ready; }
    /// Why it does not, for a skip message.
    const std::string& Why() const { return why; }
    /// Its port.
    int Port() const { return port; }
    /// redis://127.0.0.1:port
    std::string Url() const;
    /// Stops it abruptly.
    void Stop();
    /// Stops it abruptly and starts it again on the same port, empty.
    bool Restart();

private:
    bool Launch();

    std::vector<std::string> extraArgs;
    TempDir dir;
    std::unique_ptr<ChildProcess> process;
    int port = 0;
    bool ready = false;
    std::string why;
};

} // namespace rd::server::test
