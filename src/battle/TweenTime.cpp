#include "battle/TweenTime.h"

#include "board/GameInfo.h"

namespace rd {

void TweenTime::Awake()
{
    tweenRot = GetComponent<TweenRotation>();
    if (TweenRotation* t = tweenRot.Get())
        duTime = t->duration;
}

// Also on activation, so the first frame of a turn already runs at the game speed.
void TweenTime::OnEnable() { Follow(); }

void TweenTime::Update() { Follow(); }

void TweenTime::Follow()
{
    TweenRotation* t = tweenRot.Get();
    GameInfo* board = GameInfo::Inst();
    if (t && board && board->gameTime > 0)
        t->duration = duTime / board->gameTime;
}

} // namespace rd
