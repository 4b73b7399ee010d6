#pragma once
#include "core/Graphic.h"
#include "core/Vector2.h"
#include "ui/TextRun.h"

#include <string>
#include <string_view>
#include <vector>

namespace rd {

// A text on screen. The text is kept exactly as given; its colour markup is parsed into coloured
// runs once per change of text, so drawing a label every frame costs no parsing and no allocation.
//
// Markup: six hex digits in brackets start a colour ("[a0fa00]READY[-]"), "[-]" goes back to the
// colour before it (colours nest), a newline character breaks the line. Anything else in brackets,
// invalid hex included, is literal text; a "[-]" with no colour to end is dropped.
class Label final : public Graphic {
public:
    // How each line sits in the label's box.
    enum class Alignment { Left, Center, Right };
    // What a text wider than maxWidth does.
    enum class Overflow { Shrink, Ellipsis };

    // Font name; the backend maps names to font files (each language picks its own). Empty = the
    // backend's default.
    std::string font;
    // Font size in virtual pixels.
    int fontSize = 24;
    // Extra virtual pixels between characters.
    int spacingX = 0;
    // Extra virtual pixels between lines.
    int spacingY = 0;
    // How each line sits in the box.
    Alignment alignment = Alignment::Center;
    // The box the text is laid out in, virtual pixels, centred on the object.
    Vector2 size;
    // Whether colour markup is interpreted; text typed by the player is shown literally.
    bool markup = true;
    // The widest the text may be, virtual pixels (0 = no limit): a longer text shrinks or is cut
    // with an ellipsis, measured with the font it is drawn in.
    float maxWidth = 0;
    Overflow overflow = Overflow::Shrink;
    // Each run drawn over a thin halo of black or white, whichever stands out more from the run's
    // colour, so that any markup colour reads on any ground.
    bool outline = false;
    // A text cursor after the last character, as an input field shows while it is edited.
    bool caret = false;

    // The text as given.
    const std::string& text() const { return value; }
    // Replaces the text; the runs are parsed again only when it differs.
    void SetText(std::string_view text);
    // The text split into coloured runs, in reading order. Uncoloured runs carry the label's colour,
    // coloured ones the alpha of the label's colour (so a tinted-out label fades its markup too).
    const std::vector<TextRun>& runs() const;
    // Lines of the text (0 for an empty text); a line may hold no run.
    int lineCount() const { return lines; }

private:
    void Parse() const;
    // What Parse makes of a plain text, done in place when it can be; false when Parse must run.
    bool ReusePlainRun() const;

    std::string value;
    // Cached on the text (and the markup switch); colours follow the label's colour lazily, as it
    // is a plain field.
    mutable int lines = 0;
    mutable bool parsedMarkup = true;
    mutable std::vector<TextRun> cachedRuns;
    // Per run: whether it carries no markup colour of its own.
    mutable std::vector<bool> plainRun;
    mutable std::vector<Color> colorStack;
    mutable Color runsColor = Color::White();
};

} // namespace rd
