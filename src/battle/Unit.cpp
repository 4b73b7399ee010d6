/*
 * Picks a target in Update and fires pooled projectiles at it from the CoAttack coroutine; the two
 * work together through target and isTarget. SetItem has to come first: it leads to init, which
 * tints the unit, gathers the muzzles, builds the projectile pool and sets ready, and until then
 * Update and OnEnable do nothing. Each turn of CoAttack moves the projectiles in flight, drops a
 * target that is no longer live, and then lets the countdown decide how many times to call Fire.
 */
#include "battle/Unit.h"

#include "battle/BattleClock.h"
#include "battle/Bullet.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "core/Debug.h"
#include "core/GameObject.h"
#include "core/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace rd {

namespace {
// Live monsters only: a dying one is untagged and no longer worth a shot.
bool IsLive(const GameObject* o)
{
    return o && o->activeInHierarchy() && o->tag == std::string_view("Monster");
}

constexpr std::int32_t kSpeedClass = 6;
} // namespace

std::int32_t Unit::PoolSize(const UnitInfo& info)
{
    // A unitSpeed of 3 gives 6 projectiles, or 24 for class 6, which fires faster.
    return info.unitSpeed * (info.ColorClass() == kSpeedClass ? 8 : 2);
}

std::int32_t Unit::SpeedDivisor(std::int32_t upgrade)
{
    // The cast cuts off the fraction: upgrade 1 gives 0 + 2 = 2, upgrade 3 gives 1 + 2 = 3.
    return static_cast<std::int32_t>(0.4f * static_cast<float>(upgrade)) + 2;
}

float Unit::ShotCountdown(const UnitInfo& info, std::int32_t upgrade, std::int32_t neverEffect)
{
    // CoAttack spends this at 5 per game second, so a unitSpeed of 3 gives 1.0, or 0.2 game
    // seconds. Class 6 divides it further, unless the stage forbids that effect.
    float interval = 3.0f / static_cast<float>(info.unitSpeed);
    if (info.ColorClass() == kSpeedClass && neverEffect != kSpeedClass)
        return interval / static_cast<float>(SpeedDivisor(upgrade));
    return interval;
}

float Unit::Reservation(const UnitInfo& info, std::int32_t upgrade)
{
    // The first factor is widened so that the whole product is worked out in 64 bits. Attack 10,
    // upgrade 2 and speed 3 reserve 60, or 120 for class 6.
    std::int64_t r = std::int64_t{info.unitAttack} * (info.ColorClass() == kSpeedClass ? 2 : 1) * upgrade *
                     info.unitSpeed;
    return static_cast<float>(r);
}

void Unit::SetItem(const UnitInfo& info)
{
    // Only the address is kept, so info has to outlive the unit.
    unitInfo = &info;
    init();
}

void Unit::init()
{
    GameInfo* board = GameInfo::Inst();
    if (!unitInfo || !board)
        return;
    // A second pass would add another set of projectiles to the pool.
    if (ready) {
        Debug::LogWarning(fmt::format("Unit {} is already set up", unitInfo->unitID));
        return;
    }
    tweens.clear();
    std::vector<TweenScale*> found;
    // The search starts at the children, so a TweenScale on the unit's own object is not taken as
    // a muzzle.
    for (const auto& child : gameObject()->children())
        child->GetComponentsInChildren(found, true);
    for (TweenScale* t : found)
        tweens.emplace_back(t);

    std::int32_t c = unitInfo->ColorClass();
    // Classes 1 to 6 map to colours 0 to 5; other classes keep the colours they have.
    if (c >= 1 && c <= 6) {
        Color tint = board->unitColor[static_cast<std::size_t>(c - 1)];
        if (Sprite* box = unitBox.Get())
            box->color = tint;
        for (auto& circle : unitBox_Circle)
            if (Sprite* s = circle.Get())
                s->color = tint;
    }

    BuildPool();
    ready = true;
    // An OnEnable that came before the setup did nothing, so the attack starts here; a unit still
    // inactive starts at its next OnEnable.
    if (isActiveAndEnabled())
        StartAttack();
}

void Unit::BuildPool()
{
    bulletSlot = GameObject::Find("GameInfo");
    GameObject* slot = bulletSlot.Get();
    std::int32_t size = PoolSize(*unitInfo);
    if (!slot || size <= 0) {
        Debug::LogError(fmt::format("Unit {} cannot fire: {}", unitInfo->unitID,
                                    slot ? "it has no speed" : "no GameInfo object for its projectiles"));
        return;
    }
    std::string path = "Bullets/" + unitInfo->bulletName;
    bullets.reserve(static_cast<std::size_t>(size));
    for (std::int32_t i = 0; i < size; ++i) {
        GameObject* b = Resources::Instantiate(path, slot);
        // A failed creation leaves a shorter pool, which Fire copes with because it wraps at the
        // actual size.
        if (!b)
            break;
        b->name = unitInfo->bulletName + "_" + std::to_string(i);
        b->localPosition = Vector3::Zero();
        if (auto* bullet = b->GetComponent<Bullet>()) {
            // A starting value; Fire overwrites it with the upgraded damage at each shot.
            bullet->damage = static_cast<float>(unitInfo->unitAttack);
            bullet->effectName = unitInfo->effectName;
            bullet->shooter = gameObject();
        }
        b->SetActive(false);
        bullets.emplace_back(b);
    }
}

void Unit::OnEnable()
{
    if (ready)
        StartAttack();
}

void Unit::StartAttack()
{
    // Stopping first keeps a second loop from firing alongside the old one.
    StopRoutine("CoAttack");
    StartRoutine("CoAttack", CoAttack());
}

std::int32_t Unit::Upgrade() const
{
    GameInfo* board = GameInfo::Inst();
    std::int32_t c = unitInfo ? unitInfo->ColorClass() : 0;
    // Level 1 leaves products such as the damage unchanged.
    if (!board || c < 1 || c > 6)
        return 1;
    return board->upgrade[static_cast<std::size_t>(c - 1)];
}

void Unit::ResetDamage()
{
    GameObject* t = target.Get();
    Monster* m = t ? t->GetComponent<Monster>() : nullptr;
    if (!m || !unitInfo)
        return;
    // Takes one shot's damage, the same product Fire gives a projectile, off what is reserved on
    // the current target.
    m->addedDamage -= static_cast<float>(std::int64_t{unitInfo->unitAttack} * Upgrade());
}

GameObject* Unit::InTurn(const std::vector<Ref<GameObject>>& pool)
{
    auto size = static_cast<std::int32_t>(pool.size());
    if (attackCount >= size)
        attackCount = 0;
    // Starts one past the last pick. With the cursor at 2 and entries 0, 2 and 5 live, successive
    // calls give 5, 0 and 2.
    for (std::int32_t i = attackCount + 1; i < size; ++i) {
        if (IsLive(pool[static_cast<std::size_t>(i)].Get())) {
            attackCount = i;
            return pool[static_cast<std::size_t>(i)].Get();
        }
    }
    // Nobody beyond the cursor: start over from the head of the pool, entry 0 included, so the unit
    // never falls silent while monsters live.
    for (std::int32_t i = 0; i <= attackCount && i < size; ++i) {
        if (IsLive(pool[static_cast<std::size_t>(i)].Get())) {
            attackCount = i;
            return pool[static_cast<std::size_t>(i)].Get();
        }
    }
    return nullptr;
}

GameObject* Unit::Spread(const std::vector<Ref<GameObject>>& pool)
{
    // A unit that holds a target keeps it, so it reserves damage once per pick and not on every
    // frame.
    if (target)
        return nullptr;
    for (const auto& entry : pool) {
        GameObject* o = entry.Get();
        if (!IsLive(o))
            continue;
        Monster* m = o->GetComponent<Monster>();
        // Passes over a monster once a quarter of its full hit points is reserved: at 400, from
        // 100 on. The check comes before the addition, so one reservation may go past that mark.
        if (!m || m->addedDamage >= 0.25f * m->maxHp)
            continue;
        m->addedDamage += Reservation(*unitInfo, Upgrade());
        return o;
    }
    return nullptr;
}

void Unit::Update()
{
    MonsterManager* stages = MonsterManager::Inst();
    GameInfo* board = GameInfo::Inst();
    // Held still: a pick in a pause would move the turn on and reserve damage.
    if (!ready || !stages || !board || BattleClock::Paused())
        return;
    // A boss is in neither the pool nor the roster, so on boss stages it is looked up by its tag,
    // whatever the attack type.
    if (stages->stageNumber % 10 == 0) {
        target = GameObject::FindWithTag("Monster");
        isTarget = true;
        return;
    }
    GameObject* found = nullptr;
    switch (board->attackType) {
    case 0: found = stages->roster.Nearest(gameObject()->position()); break;
    case 1: found = InTurn(stages->monsters); break;
    case 2: found = Spread(stages->monsters); break;
    default: break;
    }
    // Finding nothing leaves the old target in place, which Spread relies on when it returns null
    // for a unit that already has one.
    if (found) {
        isTarget = true;
        target = found;
    }
    if (!target)
        isTarget = false;
}

Routine Unit::CoAttack()
{
    float countdown = 0;
    for (;;) {
        FlyShots();
        if (!isTarget) {
            // A unit without a target fires the moment it gets one.
            countdown = 0;
        } else {
            GameObject* t = target.Get();
            if (!t || t->tag != "Monster" || !t->activeInHierarchy()) {
                isTarget = false;
                // Emptying target also lets Spread choose again.
                target.Reset();
            }
            GameInfo* board = GameInfo::Inst();
            // The first shot at a new target goes now; after that the countdown keeps what a frame
            // overshot, and a frame longer than the interval fires more than once, so a unit fires
            // as often at 10 fps as at 144. Never more shots a frame than the unit has projectiles.
            bool fresh = countdown <= 0;
            // With 0.02 left, a frame of 0.1 at game speed 1 brings this to -0.48; an interval of
            // 0.25 then fires twice and leaves 0.02.
            countdown = fresh ? 0 : countdown - 5 * BattleClock::DeltaTime() * (board ? board->gameTime : 1.0f);
            // At least one pass, so that a unit without projectiles still has its countdown
            // renewed by Fire.
            std::size_t most = std::max<std::size_t>(bullets.size(), 1);
            for (std::size_t shots = 0; countdown <= 0 && target && shots < most; ++shots)
                Fire(countdown);
        }
        co_await EndOfFrame{};
    }
}

// Before this frame's shots, so one re-aimed now leaves from the muzzle.
void Unit::FlyShots()
{
    for (const Ref<GameObject>& ref : bullets)
        if (GameObject* b = ref.Get(); b && b->activeSelf())
            if (auto* bullet = b->GetComponent<Bullet>())
                bullet->Fly();
}

void Unit::Fire(float& countdown)
{
    MonsterManager* stages = MonsterManager::Inst();
    std::int32_t u = Upgrade();
    // Added before the early return, and added rather than assigned, so that the overshoot carries
    // into the next interval. The caller has already checked that target is set.
    countdown += ShotCountdown(*unitInfo, u, stages ? stages->neverEffect : 0);
    if (bullets.empty())
        return;
    GameObject* b = bullets[static_cast<std::size_t>(bulletCount)].Get();
    GameObject* monster = target.Get();
    if (Bullet* bullet = b ? b->GetComponent<Bullet>() : nullptr) {
        Monster* m = monster->GetComponent<Monster>();
        // Aims at the body when there is one, since that carries the walking height.
        bullet->target = m && m->body ? m->body.Get() : monster;
        bullet->damage = static_cast<float>(std::int64_t{unitInfo->unitAttack} * u);
        bullet->level = u;
        bullet->audioName = "hit";
    }
    TweenScale* muzzle = tweens.empty() ? nullptr : tweens[static_cast<std::size_t>(tweenCount)].Get();
    if (b) {
        b->SetPosition(muzzle ? muzzle->gameObject()->position() : gameObject()->position());
        // A projectile still in flight is simply re-aimed from the muzzle.
        b->SetActive(true);
    }
    // Projectiles are used in a ring, and the muzzles below in a ring of their own.
    if (++bulletCount >= static_cast<std::int32_t>(bullets.size()))
        bulletCount = 0;
    if (!tweens.empty()) {
        if (muzzle) {
            muzzle->PlayForward();
            muzzle->ResetToBeginning();
        }
        if (++tweenCount >= static_cast<std::int32_t>(tweens.size()))
            tweenCount = 0;
    }
}

} // namespace rd
