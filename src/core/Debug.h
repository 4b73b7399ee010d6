#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace rd {

// The debug log: information, warning and error lines. Tests read the lines back.
class Debug {
public:
    enum class Level { Info, Warning, Error };

    struct Line {
        Level level;
        std::string text;
    };

    // Writes an information line.
    static void Log(std::string_view text);
    // Writes a warning line.
    static void LogWarning(std::string_view text);
    // Writes an error line.
    static void LogError(std::string_view text);

    // The lines kept so far, oldest first (the oldest are dropped past a cap).
    static const std::deque<Line>& Lines();
    // True when some kept line of the level equals the text.
    static bool Contains(std::string_view text, Level level);
    // True when some kept line, of any level, equals the text.
    static bool Contains(std::string_view text);
    // Drops the kept lines.
    static void Clear();
    // Whether lines are also written to stderr (on by default).
    static void SetEcho(bool echo);

private:
    static void Write(Level level, std::string_view text);
};

} // namespace rd
