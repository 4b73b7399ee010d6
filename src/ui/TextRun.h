#pragma once
#include "core/Color.h"

#include <string>

namespace rd {

// One piece of a label's text drawn in one colour on one line, markup already taken out.
struct TextRun {
    // The characters, UTF-8, without markup or line breaks.
    std::string text;
    // Colour to draw with, before the label's alpha.
    Color color;
    // Line index, 0 = first line.
    int line = 0;
};

} // namespace rd
