#pragma once

namespace rd {

// The loading screen's layout "UI/UILoading": percentage, progress bar and the help cards.
class LoadingLayout {
public:
    static constexpr const char* path = "UI/UILoading";
    static void Register();
};

} // namespace rd
