/*
 * Collects hits and kills as battle events arrive and turns them into floating texts once a frame,
 * while the banners, the boss warning and the end sting start at once. Hits and kills go into two
 * rings, and Update later sets their labels and starts them rising from the place noted at the
 * time. One index ties together hits, pendingHits and hitNumbers, and another killCoins,
 * pendingKills and killPops, so the arrays of a group must stay in step.
 */
#include "screens/BattleFeedback.h"

#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "core/Format.h"
#include "core/Time.h"
#include "screens/UIGameMenu.h"
#include "screens/UIManager.h"

#include <iterator>

namespace rd {

namespace {
// Numbers that land together on one monster fan out a little instead of covering each other.
constexpr std::array<float, 3> kFan{0, -22, 22};
} // namespace

// A fresh slot counts although its object may still be inactive, since Update has yet to start it.
// Without that, hits landing within one frame could not add up.
float BattleFeedback::HitDamage(std::size_t k) const
{
    const GameObject* o = hitNumbers[k].beat.object.Get();
    return pendingHits[k].fresh || (o && o->activeSelf()) ? hits[k].damage : 0;
}

// Projects the point with the play camera, scales the pixel to the screen camera's size and takes
// the origin of the ray through it: x 300 in a view 600 wide becomes 540 in one 1080 wide. If a
// camera is missing, the answer is this object's own position.
Vector3 BattleFeedback::ScreenPlaceOf(Vector3 world)
{
    if (!playCamera)
        if (GameObject* o = GameObject::Find("PlayCamera"))
            playCamera = o->GetComponent<Camera>();
    UIManager* manager = UIManager::Inst();
    const Camera* play = playCamera.Get();
    const Camera* screen = manager ? manager->cam.Get() : nullptr;
    if (!play || !screen)
        return gameObject()->position();
    Vector2 from = play->screenSize(), to = screen->screenSize();
    // Guards the division below; written as a negation, it turns away NaN as well as zero.
    if (!(from.x > 0 && from.y > 0))
        return gameObject()->position();
    Vector2 p = play->WorldToScreenPoint(world);
    Vector3 at = screen->ScreenPointToRay({p.x / from.x * to.x, p.y / from.y * to.y}).origin;
    at.z = gameObject()->position().z;
    return at;
}

void BattleFeedback::Float(Floater& floater, Vector3 world, Vector3 offset)
{
    GameObject* o = floater.beat.object.Get();
    TweenPosition* rise = floater.rise.Get();
    if (!o || !rise)
        return;
    // Placed in world space first, so that localPosition then gives the same spot in the parent's
    // units, where the offset and the rise are added. Hit slot 1 starts 22 left and 30 up, and
    // ends 100 up.
    o->SetPosition(ScreenPlaceOf(world));
    Vector3 start = o->localPosition + offset;
    rise->from = start;
    rise->to = start + Vector3{0, riseHeight, 0};
    floater.beat.Play();
}

void BattleFeedback::OnMonsterHit(const Monster& monster, float damage)
{
    double now = Time::time;
    // The newest numbers first: one of this monster's from a moment ago takes the hit.
    for (std::size_t back = 1; back <= mergeLookBack; ++back) {
        // Adding hitCap first keeps the unsigned subtraction from going below zero: nextHit 0 and
        // back 1 give slot 23.
        std::size_t k = (nextHit + hitCap - back) % hitCap;
        Hit& hit = hits[k];
        // Slots are visited from newest to oldest, so the first one that is too old ends the
        // search. Merging leaves the time alone, so a number collects for 0.1 seconds from its
        // first hit, not from its latest.
        if (now - hit.at > mergeSeconds)
            break;
        if (hit.monster == &monster && HitDamage(k) > 0) {
            hit.damage += damage;
            hit.dirty = true;
            return;
        }
    }
    std::size_t k = nextHit;
    nextHit = (nextHit + 1) % hitCap;
    hits[k] = {&monster, damage, now, true};
    // The place is copied now, so Update needs nothing more from the monster.
    pendingHits[k] = {monster.gameObject()->position(), true};
}

void BattleFeedback::ShowDamage(std::size_t k)
{
    hits[k].dirty = false;
    FormatN0(static_cast<double>(hits[k].damage), number);
    if (Label* label = hitNumbers[k].label.Get())
        label->SetText(number);
}

void BattleFeedback::Update()
{
    for (std::size_t k = 0; k < hitCap; ++k) {
        // A merged hit is dirty but not fresh: its text changes while the number goes on rising
        // without a restart.
        if (hits[k].dirty)
            ShowDamage(k);
        if (pendingHits[k].fresh) {
            pendingHits[k].fresh = false;
            Float(hitNumbers[k], pendingHits[k].at, {kFan[k % kFan.size()], 30, 0});
        }
    }
    for (std::size_t k = 0; k < killCap; ++k) {
        if (!pendingKills[k].fresh)
            continue;
        pendingKills[k].fresh = false;
        if (Label* label = killPops[k].label.Get()) {
            text.clear();
            fmt::format_to(std::back_inserter(text), "+{0}", killCoins[k]);
            label->SetText(std::string_view(text.data(), text.size()));
        }
        // Above the numbers of the hits that made it.
        Float(killPops[k], pendingKills[k].at, {0, 90, 0});
    }
}

void BattleFeedback::OnMonsterKilled(const MonsterManager& /*stages*/, const Kill& kill)
{
    if (!kill.monster || kill.coins <= 0)
        return;
    killCoins[nextKill] = kill.coins;
    pendingKills[nextKill] = {kill.monster->gameObject()->position(), true};
    nextKill = (nextKill + 1) % killCap;
}

void BattleFeedback::OnStageCleared(std::int32_t /*stage*/) { stageClear.Play(); }

void BattleFeedback::OnAutoPlayStopped(std::int32_t /*stage*/) { autoStopped.Play(); }

void BattleFeedback::OnBossSpawned(const Monster& /*boss*/) { bossWarning.Play(); }

void BattleFeedback::ShowNotice(std::int32_t neverEffect)
{
    if (neverEffect == 0)
        return;
    if (Label* label = labelSpecialNotice.Get())
        label->SetText(UIGameMenu::SpecialStageText(neverEffect));
    specialNotice.Play();
}

void BattleFeedback::OnRunStarted(const MonsterManager& stages)
{
    // A first stage is never special; a continued run may stand on one.
    if (stages.stageNumber != 1)
        ShowNotice(stages.neverEffect);
}

void BattleFeedback::OnStageStarted(const MonsterManager& stages) { ShowNotice(stages.neverEffect); }

void BattleFeedback::OnRunLost()
{
    if (GameObject* panel = gameEnd.Get(); panel && panel->activeSelf())
        endSting.Play();
}

} // namespace rd
