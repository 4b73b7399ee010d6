#pragma once
#include <string>

namespace rd {

// One label's appearance in one language.
struct Localization {
    std::string font;
    int fontSize = 0;
    std::string text;
    int spacingX = 0;
    int spacingY = 0;
};

} // namespace rd
