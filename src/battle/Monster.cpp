#include "battle/Monster.h"

#include "battle/BattleClock.h"
#include "battle/BattleEvents.h"
#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "core/Format.h"
#include "core/Resources.h"
#include "core/Saturating.h"
#include "core/Time.h"

namespace rd {

float Monster::GameTime() const
{
    GameInfo* board = GameInfo::Inst();
    return board ? board->gameTime : 1.0f;
}

void Monster::Hit(float damage)
{
    hp -= damage;
    BattleEvents::Announce(&BattleListener::OnMonsterHit, *this, damage);
}

void Monster::Hide(const Ref<GameObject>& marker)
{
    if (GameObject* o = marker.Get())
        o->SetActive(false);
}

void Monster::Awake()
{
    maxMoveSpeed = moveSpeed;
    float markerScale = isBoss ? 2.0f : 1.0f;
    if (GameObject* skull = Resources::Instantiate("Items/Poison", gameObject())) {
        skull->localPosition = {0, 1, 0};
        skull->localScale = Vector3::One() * markerScale;
        skull->SetActive(false);
        poisonSkull = skull;
    }
    if (GameObject* ice = Resources::Instantiate("Items/Ice", body.Get() ? body.Get() : gameObject())) {
        ice->localPosition = {0, 1, 0};
        ice->localScale = Vector3::One() * markerScale;
        ice->SetActive(false);
        objIce = ice;
    }
    maxHp = hp;
    if (TweenScale* t = tween.Get())
        t->duration = 0.5f / GameTime();
}

void Monster::OnEnable()
{
    addedDamage = 0;
    if (GameObject* visual = objMonster.Get())
        visual->SetActive(true);
    gameObject()->tag = "Monster";
    isDie = false;
    isPoison = false;
    Hide(poisonSkull);
    Hide(objIce);
    moveSpeed = maxMoveSpeed;
    shownHp = -1;
    ShowHp();
    if (TweenScale* t = tween.Get()) {
        t->duration = 0.5f / GameTime();
        t->PlayForward();
    }
    stageManager = MonsterManager::Inst();
    MonsterManager* manager = stageManager.Get();
    poolIndex = manager ? manager->PoolIndexOf(*gameObject()) : -1;
    if (MonsterRoster* roster = Roster())
        roster->Enter(static_cast<std::size_t>(poolIndex), *gameObject(), gameObject()->position());
}

void Monster::OnDisable() { LeaveRoster(); }

MonsterRoster* Monster::Roster() const
{
    MonsterManager* manager = stageManager.Get();
    return manager && poolIndex >= 0 ? &manager->roster : nullptr;
}

void Monster::LeaveRoster()
{
    if (MonsterRoster* roster = Roster())
        roster->Leave(static_cast<std::size_t>(poolIndex));
}

void Monster::ShowPlace()
{
    if (MonsterRoster* roster = Roster())
        roster->Move(static_cast<std::size_t>(poolIndex), gameObject()->position());
}

void Monster::PlaceAt(Vector3 world)
{
    gameObject()->SetPosition(world);
    ShowPlace();
}

void Monster::Update()
{
    if (BattleClock::Paused())
        return;
    if (hp <= 0 && !isDie)
        Die();
    if (isDie)
        return;
    if (!isStoryBoss) {
        Walk();
        ShowPlace();
    }
    ShowHp();
}

void Monster::ShowHp()
{
    if (hp == shownHp)
        return;
    shownHp = hp;
    if (Label* label = labelHp.Get()) {
        FormatN0(static_cast<double>(hp), hpText);
        label->SetText(hpText);
    }
}

void Monster::Die()
{
    gameObject()->tag = "Untagged";
    LeaveRoster();
    isDie = true;
    Hide(poisonSkull);
    Hide(objIce);
    if (!isStoryBoss) {
        if (MonsterManager* stages = MonsterManager::Inst()) {
            if (isBoss) {
                stages->numberOfMonsters -= stages->stageNumber;
                stages->score = Saturating::Add(stages->score, Saturating::Mul(stages->stageNumber, 10));
            } else {
                stages->numberOfMonsters -= 1;
                stages->score = Saturating::Add(stages->score, 10);
            }
            stages->SetMonsterNumber(isBoss, this);
        }
    }
    if (Label* label = labelHp.Get())
        label->SetText("0");
    shownHp = 0;
    StartRoutine("CoDie", CoDie());
}

void Monster::Walk()
{
    MonsterManager* stages = MonsterManager::Inst();
    if (!stages)
        return;
    auto waypoint = [&](std::int32_t index) -> Vector3 {
        GameObject* w = stages->pos[static_cast<std::size_t>(index)].Get();
        return w ? w->position() : gameObject()->position();
    };
    GameObject* b = body.Get();
    Vector3 here, bodyPlace;
    if (b && b->parent() == gameObject()) {
        // The body hangs under the monster: its place comes along with the monster's own.
        bodyPlace = gameObject()->TransformPoint(b->localPosition, here);
    } else {
        here = gameObject()->position();
        if (b)
            bodyPlace = b->position();
    }
    // A step that comes within reach of a waypoint stops there and spends the rest on the next
    // leg, so the walk is the same whatever the frame time. A lap's worth of legs at most: the
    // waypoints could all stand on one spot.
    float step = BattleClock::DeltaTime() * moveSpeed * GameTime();
    for (std::size_t legs = 0; legs <= stages->pos.size(); ++legs) {
        pos = waypoint(posCount);
        if (b)
            pos.y = bodyPlace.y;
        direction = pos - here;
        direction.y = 0;
        distance = direction.Magnitude();
        direction = direction.Normalized();
        float toReach = distance - kReach;
        if (step < toReach) {
            gameObject()->localPosition += direction * step;
            return;
        }
        if (toReach > 0) {
            gameObject()->localPosition += direction * toReach;
            here = gameObject()->position();
            step -= toReach;
        }
        if (!ReachWaypoint())
            return;
    }
}

bool Monster::ReachWaypoint()
{
    bool end = false;
    if (!isReverse) {
        if (++posCount == 4) {
            posCount = 0;
            end = true;
        }
    } else if (--posCount == -1) {
        posCount = 3;
        end = true;
    }
    // The battle screen ends the run, which puts every monster away; with no screen the monster
    // walks on.
    if (end)
        BattleEvents::Announce(&BattleListener::OnRunLost);
    return gameObject()->activeInHierarchy();
}

Routine Monster::CoDie()
{
    TweenScale* t = tween.Get();
    if (t) {
        t->duration = 0.5f / GameTime();
        t->PlayReverse();
    }
    while (t && tween && t->enabled())
        co_await Seconds{Time::deltaTime / GameTime()};
    gameObject()->SetActive(false);
}

void Monster::Poison(float damage)
{
    if (isPoison)
        return;
    if (GameObject* skull = poisonSkull.Get())
        skull->SetActive(true);
    StartRoutine("CoPoison", CoPoison(damage));
}

// Ticks keep to their own beat: a wait that ends late in a long frame does not push the next
// tick back, so a poisoned monster loses as much per game second at every frame time. The beat
// keeps the battle's clock: a wait that ends in a pause finds no tick due and waits again.
Routine Monster::CoPoison(float damage)
{
    isPoison = true;
    double due = BattleClock::Now();
    for (;;) {
        while (due <= BattleClock::Now()) {
            Hit(damage);
            float speed = GameTime();
            due += 1.0 / static_cast<double>(speed > 0 ? speed : 1.0f);
        }
        co_await Seconds{static_cast<float>(due - BattleClock::Now())};
    }
}

void Monster::ShowIce()
{
    if (GameObject* ice = objIce.Get())
        ice->SetActive(true);
}

} // namespace rd
