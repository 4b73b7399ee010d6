#pragma once
#include "core/Graphic.h"

#include <string>
#include <string_view>

namespace rd {

// A text on screen. The text is kept exactly as given, colour markup ("[a0fa00]READY[-]") and
// line breaks included; drawing interprets them.
class Label : public Graphic {
public:
    // The text as given.
    const std::string& text() const { return value; }
    // Replaces the text.
    void SetText(std::string_view text);

private:
    std::string value;
};

} // namespace rd
