/*
 * Sizes the damage area and starts its clock on activation, hurts monsters as they enter, and
 * switches itself off when the time has passed.
 */
#include "battle/Splash.h"

#include "battle/Monster.h"
#include "board/GameInfo.h"
#include "core/Collider.h"
#include "core/GameObject.h"

namespace rd {

// Level 1 gives 1.0, level 3 gives 1.4.
float Splash::ScaleAt(std::int32_t upgrade) { return 1.0f + 0.2f * static_cast<float>(upgrade - 1); }

void Splash::OnEnable()
{
    GameInfo* board = GameInfo::Inst();
    std::int32_t level = board ? board->upgrade[0] : 1;
    float gameTime = board && board->gameTime > 0 ? board->gameTime : 1.0f;
    gameObject()->localScale = Vector3::One() * ScaleAt(level);
    // At gameTime 2 an effectTime of 0.5 becomes 0.25.
    life.Start(effectTime / gameTime);
}

void Splash::OnDisable() { life.Stop(); }

void Splash::Update()
{
    if (life.Passed())
        gameObject()->SetActive(false);
}

void Splash::OnTriggerEnter(Collider* other)
{
    GameObject* o = other->gameObject();
    if (o->tag != "Monster")
        return;
    if (Monster* m = o->GetComponent<Monster>())
        m->Hit(damage);
}

} // namespace rd
