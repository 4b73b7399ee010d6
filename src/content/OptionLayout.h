#pragma once

namespace rd {

// The options screen's layout "UI/UIOption": the gear button, the sliding panel with its toggles,
// the return-to-lobby confirmation and the help panel.
class OptionLayout {
public:
    static constexpr const char* path = "UI/UIOption";
    static void Register();
};

} // namespace rd
