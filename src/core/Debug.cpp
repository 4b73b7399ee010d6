/*
 * Keeps one log for the whole program in memory and can echo it to stderr. The three logging calls
 * go through Write, which stores the line before echoing it. Lines and both Contains read that
 * same store, so a line dropped by the cap or by Clear is no longer found.
 */
#include "core/Debug.h"

#include <cstdio>

namespace rd {

namespace {
constexpr std::size_t kMaxLines = 4096;
std::deque<Debug::Line> lines;
bool echo = true;

const char* Prefix(Debug::Level level)
{
    switch (level) {
    case Debug::Level::Info: return "info";
    case Debug::Level::Warning: return "warning";
    case Debug::Level::Error: return "error";
    }
    return "";
}
} // namespace

void Debug::Log(std::string_view text) { Write(Level::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(Level::Warning, text); }
void Debug::LogError(std::string_view text) { Write(Level::Error, text); }

const std::deque<Debug::Line>& Debug::Lines() { return lines; }

bool Debug::Contains(std::string_view text, Level level)
{
    for (const Line& line : lines)
        if (line.level == level && line.text == text)
            return true;
    return false;
}

bool Debug::Contains(std::string_view text)
{
    for (const Line& line : lines)
        if (line.text == text)
            return true;
    return false;
}

void Debug::Clear() { lines.clear(); }
void Debug::SetEcho(bool on) { echo = on; }

void Debug::Write(Level level, std::string_view text)
{
    // Dropping the oldest line before adding keeps the store at 4096 lines at most.
    if (lines.size() == kMaxLines)
        lines.pop_front();
    lines.push_back({level, std::string(text)});
    // A string_view need not end in a null, so its length goes in as the precision.
    if (echo)
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

} // namespace rd
