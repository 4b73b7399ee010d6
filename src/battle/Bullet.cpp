#include "battle/Bullet.h"

#include "battle/BattleClock.h"
#include "battle/BattleEvents.h"
#include "battle/Effect.h"
#include "battle/Monster.h"
#include "board/GameInfo.h"
#include "core/Collider.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Resources.h"
#include "core/Time.h"

#include <cmath>

namespace rd {

void Bullet::OnEnable()
{
    if (!effectMade && !effectName.empty()) {
        effectMade = true;
        // A sibling, not a child: it stays on show after the projectile is put away.
        if (GameObject* made = Resources::Instantiate("Effects/" + effectName, gameObject()->parent())) {
            made->SetPosition(gameObject()->position());
            made->SetActive(false);
            effect = made;
        }
    }
    acceleration = 0;
}

// A projectile whose unit was merged away or put out of the fight flies on by itself.
void Bullet::Update()
{
    GameObject* unit = shooter.Get();
    if (!unit || !unit->activeInHierarchy())
        Fly();
}

float Bullet::Pull(float from, float to, float rate)
{
    if (to >= 1)
        return 1;
    if (to <= from || rate <= 0)
        return 0;
    // The closing-in summed over the frame: a 60 Hz frame moved the share `acceleration` of the
    // way left, and (1 - a) ln(1 - a) + a is that sum's smooth form, so a long frame pulls as hard
    // as the short frames it stands for.
    auto closed = [](float a) { return (1 - a) * std::log1p(-a) + a; };
    return 1 - std::exp(-kTunedFrameRate / rate * (closed(to) - closed(from)));
}

void Bullet::Fly()
{
    // Stands where it is while the battle is paused; above speed 2 it would jump with fresh draws.
    if (BattleClock::Paused())
        return;
    // Once a frame, whoever asks: a unit that wakes up late in a frame flies its shots again.
    if (flownFrame == Time::frameCount)
        return;
    flownFrame = Time::frameCount;
    if (target == Ref<GameObject>{})
        return;
    GameObject* aim = target.Get();
    GameObject* monster = aim ? (aim->parent() ? aim->parent() : aim) : nullptr;
    if (!monster) {
        gameObject()->SetActive(false);
        return;
    }
    float before = acceleration;
    acceleration += BattleClock::DeltaTime() * bulletSpeed;
    GameInfo* board = GameInfo::Inst();
    float gameTime = board ? board->gameTime : 1.0f;
    if (gameTime > 2) {
        float r1 = Random::Range(-0.2f, 0.2f);
        float r2 = Random::Range(-0.2f, 0.2f);
        gameObject()->SetPosition(aim->position() + Vector3{r1, 0, r2});
    } else {
        gameObject()->SetPosition(
            Vector3::Lerp(gameObject()->position(), aim->position(), Pull(before, acceleration, bulletSpeed)));
    }
    // Its monster is dying or gone.
    if (monster->tag != "Monster" || !monster->activeInHierarchy())
        gameObject()->SetActive(false);
}

void Bullet::OnTriggerEnter(Collider* other)
{
    GameObject* touched = other->gameObject();
    if (touched->tag != "Monster")
        return;
    Monster* m = touched->GetComponent<Monster>();
    BattleEvents::Announce(&BattleListener::OnSound, audioName, 0.25f);

    Effect* fx = nullptr;
    if (GameObject* e = effect.Get()) {
        // Still on show from the last hit: only moved and given the new values, no new skill.
        e->SetPosition(gameObject()->position() + Vector3{0, 0.5f, 0});
        fx = e->GetComponent<Effect>();
        if (fx) {
            fx->damage = damage;
            fx->level = level;
            fx->monster = m;
        }
        e->SetActive(true);
    }
    bool splash = fx && fx->effectType == Effect::EffectType::Splash;
    if (m && (!splash || Effect::NeverEffect() == 1))
        m->Hit(damage);
    gameObject()->SetActive(false);
}

} // namespace rd
