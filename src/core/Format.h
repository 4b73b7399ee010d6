#pragma once
#include <concepts>
#include <type_traits>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <utility>

namespace rd {

// "{0}" style formatting of a pattern written in the code (checked when compiled).
template <class... A>
std::string Format(fmt::format_string<A...> pattern, A&&... args)
{
    return fmt::format(pattern, std::forward<A>(args)...);
}

// Logs a pattern that fmt refused and gives the pattern back unchanged.
std::string FormatFailed(std::string_view pattern, const char* reason);

// "{0}" style formatting of a pattern known only at run time (a localised text); a bad pattern is
// logged and shown as it is rather than stopping the frame.
template <class... A>
std::string FormatRuntime(std::string_view pattern, const A&... args)
{
    try {
        return fmt::vformat(pattern, fmt::make_format_args(args...));
    } catch (const fmt::format_error& e) {
        return FormatFailed(pattern, e.what());
    }
}

// "N0": a whole number with the device culture's thousands separator, e.g. "-1,234".
std::string FormatN0(long long value);
// "N0" of a number too large for long long.
std::string FormatN0(unsigned long long value);
// "N0" of a fractional number, rounded to the nearest whole number, halves away from zero.
std::string FormatN0(double value);
// The same text as FormatN0(value), written into out without a locale or a new buffer, for labels
// rewritten every frame or hit.
void FormatN0(double value, std::string& out);
// "N0" of the other whole number types.
template <std::integral T>
std::string FormatN0(T value)
{
    if constexpr (std::is_signed_v<T>)
        return FormatN0(static_cast<long long>(value));
    else
        return FormatN0(static_cast<unsigned long long>(value));
}

// Sets the thousands separator of "N0" (the device culture's: "," by default, "." or " " or "").
void SetThousandsSeparator(std::string_view separator);
// The thousands separator of "N0".
const std::string& ThousandsSeparator();

} // namespace rd
