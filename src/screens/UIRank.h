#pragma once
#include "screens/UIBase.h"

namespace rd {

// The ranking screen.
class UIRank : public UIBase {
protected:
    void Awake() override { uiType = UITYPE::UIRank; }
};

} // namespace rd
