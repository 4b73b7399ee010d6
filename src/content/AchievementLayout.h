#pragma once

namespace rd {

// The achievements screen's layout "UI/UIAchievement": a modal frame with the count reached, one row
// per stage achievement and a close button.
class AchievementLayout {
public:
    static constexpr const char* path = "UI/UIAchievement";
    static void Register();
};

} // namespace rd
