#include "ui/Label.h"

#include <optional>

namespace rd {

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "[rrggbb]" at the start of text, or nothing.
std::optional<Color> ColorTag(std::string_view text)
{
    if (text.size() < 8 || text[0] != '[' || text[7] != ']')
        return std::nullopt;
    int bytes[3];
    for (int k = 0; k < 3; ++k) {
        int hi = HexDigit(text[1 + 2 * k]), lo = HexDigit(text[2 + 2 * k]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[k] = hi * 16 + lo;
    }
    return Color::FromBytes(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                            static_cast<std::uint8_t>(bytes[2]));
}
} // namespace

void Label::SetText(std::string_view text)
{
    if (text == value && markup == parsedMarkup)
        return;
    value.assign(text);
    if (!ReusePlainRun())
        Parse();
}

bool Label::ReusePlainRun() const
{
    // Hit points change on hundreds of labels a frame: a text with no line break and nothing markup
    // could start is one run in the label's colour, so a label that holds one run takes it in place.
    if (value.empty() || cachedRuns.size() != 1)
        return false;
    for (char c : value)
        if (c == '\n' || (c == '[' && markup))
            return false;
    parsedMarkup = markup;
    runsColor = color;
    lines = 1;
    cachedRuns[0].text.assign(value);
    cachedRuns[0].color = color;
    cachedRuns[0].line = 0;
    plainRun[0] = true;
    return true;
}

const std::vector<TextRun>& Label::runs() const
{
    if (markup != parsedMarkup)
        Parse();
    if (color != runsColor) {
        for (std::size_t i = 0; i < cachedRuns.size(); ++i) {
            if (plainRun[i])
                cachedRuns[i].color = color;
            else
                cachedRuns[i].color.a = color.a;
        }
        runsColor = color;
    }
    return cachedRuns;
}

void Label::Parse() const
{
    parsedMarkup = markup;
    runsColor = color;
    cachedRuns.clear();
    plainRun.clear();
    lines = value.empty() ? 0 : 1;

    // Kept between parses, so rewriting a coloured label every kill allocates nothing.
    std::vector<Color>& stack = colorStack;
    stack.clear();
    std::string_view text = value;
    std::size_t segmentStart = 0;
    int line = 0;

    // Adds text[segmentStart, end) in the current colour, joining the previous run when it matches.
    auto flush = [&](std::size_t end) {
        if (end > segmentStart) {
            bool plain = stack.empty();
            Color c = plain ? color : Color{stack.back().r, stack.back().g, stack.back().b, color.a};
            std::string_view piece = text.substr(segmentStart, end - segmentStart);
            if (!cachedRuns.empty() && cachedRuns.back().line == line && plainRun.back() == plain &&
                cachedRuns.back().color == c) {
                cachedRuns.back().text.append(piece);
            } else {
                cachedRuns.push_back({std::string(piece), c, line});
                plainRun.push_back(plain);
            }
        }
    };

    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            flush(i);
            ++line;
            ++lines;
            segmentStart = ++i;
            continue;
        }
        if (markup && text[i] == '[') {
            if (text.substr(i, 3) == "[-]") {
                flush(i);
                if (!stack.empty())
                    stack.pop_back();
                segmentStart = i += 3;
                continue;
            }
            if (std::optional<Color> c = ColorTag(text.substr(i))) {
                flush(i);
                stack.push_back(*c);
                segmentStart = i += 8;
                continue;
            }
        }
        ++i;
    }
    flush(text.size());
}

} // namespace rd
