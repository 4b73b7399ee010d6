/*
 * Keeps the slot's unit reference and that unit's local position in step, and overwrites both save
 * marks together.
 */
#include "board/ClassPos.h"

namespace rd {

void ClassPos::SetPos(const Ref<GameObject>& unitObject)
{
    GameObject* o = unitObject.Get();
    if (!o)
        return;
    unit = unitObject;
    o->localPosition = {x, o->localPosition.y, y};
}

void ClassPos::SaveFile(bool _isUse, std::int32_t _unitID)
{
    save_use = _isUse;
    save_unitID = _unitID;
}

} // namespace rd
