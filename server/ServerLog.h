#pragma once

#include <string_view>

namespace rd::server {

/// The server's own lines on standard error, one per event, with a UTC time stamp.
class ServerLog {
public:
    /// Normal events: start, stop.
    static void Info(std::string_view line);
    /// Something an operator should look at, the server goes on.
    static void Warn(std::string_view line);
    /// A request or the server failed.
    static void Error(std::string_view line);
};

} // namespace rd::server
