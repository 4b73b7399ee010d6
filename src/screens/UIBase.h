#pragma once
#include "core/Component.h"

#include <cstdint>

namespace rd {

// The kind of a screen; also its slot in the screen manager and its layout's name.
enum class UITYPE : std::int32_t {
    UIGameMenu = 0,
    UIGameStart = 1,
    UILoading = 2,
    UIRank = 3,
    UIOption = 4,
    UIMessage = 5,
    UIAchievement = 6,
};

// Base of every screen: a component on the screen's root object.
class UIBase : public Component {
public:
    // The screen's own kind, written when its object is created.
    UITYPE uiType = UITYPE::UIGameMenu;

    // Shows (activates) or hides (deactivates) the screen's root object.
    virtual void Show(bool bShow);
    // True when the screen handled the back key.
    virtual bool OnEscape() { return false; }
    // The root object's own active flag.
    bool isShow() const;
};

} // namespace rd
