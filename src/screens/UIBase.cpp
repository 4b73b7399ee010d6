/*
 * Shows and hides a screen through its root object's active flag.
 */
#include "screens/UIBase.h"

#include "core/GameObject.h"

namespace rd {

void UIBase::Show(bool bShow) { gameObject()->SetActive(bShow); }

bool UIBase::isShow() const { return gameObject()->activeSelf(); }

} // namespace rd
