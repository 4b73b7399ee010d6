#pragma once

namespace rd {

// The lobby screen's layout "UI/UIGameStart": best score, nickname and its panel, the start
// button with the quick-start panels, ranking, achievements, outside pages.
class LobbyLayout {
public:
    static constexpr const char* path = "UI/UIGameStart";
    static void Register();
};

} // namespace rd
