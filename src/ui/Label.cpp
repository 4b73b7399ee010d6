#include "ui/Label.h"

namespace rd {

void Label::SetText(std::string_view text) { value.assign(text); }

} // namespace rd
