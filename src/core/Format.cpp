#include "core/Format.h"

#include "core/Debug.h"
#include "core/EngineState.h"

#include <cmath>
#include <cstring>
#include <locale>

namespace rd {

namespace {

// Groups by 3 with a ',' that FormatN0 swaps for the culture's separator afterwards: a numpunct
// separator is a single char, and some cultures use a multi-byte one (a narrow no-break space).
struct GroupByThree : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

const std::locale& GroupingLocale()
{
    static const std::locale locale(std::locale::classic(), new GroupByThree);
    return locale;
}

std::string WithSeparator(std::string text)
{
    const std::string& separator = ThousandsSeparator();
    if (separator == ",")
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 3 * separator.size());
    for (char c : text) {
        if (c == ',')
            out += separator;
        else
            out += c;
    }
    return out;
}

} // namespace

std::string FormatFailed(std::string_view pattern, const char* reason)
{
    Debug::LogError(fmt::format("Bad format pattern \"{}\": {}", pattern, reason));
    return std::string(pattern);
}

std::string FormatN0(long long value) { return WithSeparator(fmt::format(GroupingLocale(), "{:L}", value)); }

std::string FormatN0(unsigned long long value)
{
    return WithSeparator(fmt::format(GroupingLocale(), "{:L}", value));
}

std::string FormatN0(double value)
{
    double whole = std::round(value);
    // -0.4 rounds to -0, which must not show a sign.
    if (whole == 0)
        whole = 0;
    return WithSeparator(fmt::format(GroupingLocale(), "{:.0Lf}", whole));
}

void FormatN0(double value, std::string& out)
{
    const std::string& separator = ThousandsSeparator();
    double whole = std::round(value);
    // Beyond this (or not finite, or with an unusually long separator) the general path decides how
    // the number reads.
    if (!(std::fabs(whole) < 1e18) || separator.size() > 4) {
        out = FormatN0(value);
        return;
    }
    auto n = static_cast<long long>(whole);
    auto magnitude = static_cast<unsigned long long>(n < 0 ? -n : n);
    // Written back to front into room for 18 digits, 6 separators and a sign, then copied once.
    char text[48];
    char* end = text + sizeof text;
    char* at = end;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) {
            at -= separator.size();
            std::memcpy(at, separator.data(), separator.size());
        }
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (n < 0)
        *--at = '-';
    // Hit points reformat every frame: assigned as a view, the copy inlines here, where assign(first,
    // last) stayed a call.
    out = std::string_view(at, static_cast<std::size_t>(end - at));
}

void SetThousandsSeparator(std::string_view text) { EngineState::Current().thousandsSeparator = text; }

const std::string& ThousandsSeparator() { return EngineState::Current().thousandsSeparator; }

} // namespace rd
