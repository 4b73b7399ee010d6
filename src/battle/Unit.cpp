#include "battle/Unit.h"

#include "board/GameInfo.h"

namespace rd {

void Unit::SetItem(const UnitInfo& info)
{
    unitInfo = &info;
    init();
}

void Unit::init()
{
    GameInfo* board = GameInfo::Inst();
    if (!unitInfo || !board)
        return;
    Color tint = board->unitColor[static_cast<std::size_t>(unitInfo->ColorClass() - 1)];
    if (Sprite* box = unitBox.Get())
        box->color = tint;
    for (auto& circle : unitBox_Circle)
        if (Sprite* s = circle.Get())
            s->color = tint;
}

} // namespace rd
