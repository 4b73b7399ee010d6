#include "platform/web/WebTextWidths.h"

#include "platform/web/WebBridge.h"

#include <algorithm>
#include <cmath>

namespace rd {

void WebTextWidths::Measure(std::string_view utf8, float size, float& w, float& h)
{
    w = 0;
    h = 0;
    if (!(size > 0))
        return;
    // The browser sets text at whole pixel sizes, so every size a tween passes through between two
    // of them measures the same.
    size = std::max(1.0f, std::round(size));
    if (const int slot = widths.Find(utf8, size); slot >= 0) {
        w = widths.extent(slot).w;
        h = widths.extent(slot).h;
        return;
    }
    rdweb_measure_text(utf8.data(), static_cast<int>(utf8.size()), size, &w, &h);
    widths.Keep(utf8, size, {w, h});
}

} // namespace rd
