#include "data/SaveData.h"

#include <fmt/format.h>

namespace rd {

namespace {
template <class T>
void AppendList(std::string& out, const char* key, const std::vector<T>& list)
{
    fmt::format_to(std::back_inserter(out), "\"{}\":[", key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i)
            out += ',';
        if constexpr (std::is_same_v<T, bool>)
            out += list[i] ? "true" : "false";
        else
            // Shortest text that reads back as the same value (floats as "-1.38", not "-1.3799999").
            fmt::format_to(std::back_inserter(out), "{}", list[i]);
    }
    out += "],";
}
} // namespace

std::string SaveData::ToJson() const
{
    std::string out = "{";
    AppendList(out, "isUse", isUse);
    AppendList(out, "unitID", unitID);
    AppendList(out, "x", x);
    AppendList(out, "y", y);
    AppendList(out, "indexWidth", indexWidth);
    AppendList(out, "indexHeight", indexHeight);
    fmt::format_to(std::back_inserter(out), "\"stage\":{},\"score\":{},\"coin\":{},\"randomCount\":{},\"upgrade\":[{}]}}",
                   stage, score, coin, randomCount, fmt::join(upgrade, ","));
    return out;
}

} // namespace rd
