#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "screens/Beat.h"
#include "ui/Label.h"

#include <string_view>

namespace rd {

// A short line over every screen for a moment, for what the player asked of a service (signed in,
// signed out). A tap on it puts it away at once.
class NoticeBanner : public Component {
public:
    // The strip with its fade; hidden when the fade ends.
    Beat beat;
    // Its text, shown literally (a player's name may hold brackets).
    Ref<Label> label;
    // Where the strip rests, virtual pixels up: low on most screens, high over a battle, whose own
    // buttons sit low (a notice takes the taps that land on it).
    float lowY = 0;
    float highY = 0;

    // Shows a text, from the start of its time also when a notice is still up.
    void Show(std::string_view text);
    // Puts the notice away.
    void Hide();
    // The notice over the screens, or null where there are no screens.
    static NoticeBanner* Find();

private:
    bool OverBattle() const;
};

} // namespace rd
