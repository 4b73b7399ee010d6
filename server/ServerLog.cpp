/*
 * Writes timestamped lines to standard error for the whole process; the public calls differ only
 * in the level word they pass on.
 */
#include "ServerLog.h"

#include <ctime>
#include <cstdio>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <mutex>

namespace rd::server {

namespace {

void Write(std::string_view level, std::string_view line)
{
    static std::mutex mutex;
    std::tm utc = fmt::gmtime(std::time(nullptr));
    std::lock_guard lock(mutex);
    // The line goes in as an argument, so braces in it print as they are.
    fmt::print(stderr, "{:%Y-%m-%dT%H:%M:%SZ} {} {}\n", utc, level, line);
    std::fflush(stderr);
}

} // namespace

void ServerLog::Info(std::string_view line)
{
    Write("info", line);
}

void ServerLog::Warn(std::string_view line)
{
    Write("warn", line);
}

void ServerLog::Error(std::string_view line)
{
    Write("error", line);
}

} // namespace rd::server
