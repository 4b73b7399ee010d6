#pragma once
#include "platform/web/TextTable.h"

#include <cstdint>
#include <string_view>

namespace rd {

// Text widths as the browser measures them, asked once a text and size and looked up from then on:
// asking costs a crossing and a string made on its side. A change of the fonts drops them.
class WebTextWidths {
public:
    void Follow(std::uint32_t fontGeneration) { widths.Follow(fontGeneration); }
    void Measure(std::string_view utf8, float size, float& w, float& h);

private:
    TextTable widths;
};

} // namespace rd
