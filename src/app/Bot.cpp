/*
 * Plays a battle by reading the board and acting through the finger. Each Update binds to the
 * stage loop once one exists, reports the stages passed since the last look, then lets Play choose
 * at most one gesture. Play acts only while the finger is idle, and tries in order the end panel,
 * the speed, auto play, a merge and spending. The outcome is read live until the end panel comes
 * up, and from then on a frozen copy is returned.
 */
#include "app/Bot.h"

#include "app/Finger.h"
#include "battle/MonsterManager.h"
#include "battle/Unit.h"
#include "board/GameInfo.h"
#include "board/UnitCombination.h"
#include "board/UnitMove.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "data/PlayerData.h"
#include "data/UpgradeCost.h"
#include "screens/UIGameMenu.h"
#include "screens/UILoading.h"
#include "screens/UIMessage.h"
#include "services/Global.h"
#include "ui/Button.h"
#include "ui/ButtonFinder.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rd {

namespace {
// Frames of the current frame time that cover some engine seconds.
int FramesFor(float seconds)
{
    // A zero frame time would divide by zero, so 1/60 s stands in for it. Rounding goes up: 0.25 s
    // at 0.1 s a frame gives 3 frames, not 2.
    float dt = Time::deltaTime > 0 ? Time::deltaTime : 1.0f / 60.0f;
    return std::max(1, static_cast<int>(std::ceil(seconds / dt)));
}

// What the bot sees of one unit on the board.
struct Seen {
    GameObject* unit = nullptr;
    const UnitInfo* info = nullptr;
};

// The units on the board, sorted by id so that equal units sit side by side; returns their count.
int Look(const GameInfo& board, std::array<Seen, GameInfo::arrSlot * GameInfo::arrSlot>& seen)
{
    int n = 0;
    for (const auto& column : board.unitPos)
        for (const ClassPos* slot : column) {
            // A slot counts only if it is in use and its unit leads to a set unitInfo, so info is
            // not null in the first n entries.
            GameObject* unit = slot && slot->isUse ? slot->unit.Get() : nullptr;
            UnitMove* move = unit ? unit->GetComponent<UnitMove>() : nullptr;
            Unit* fighter = move ? move->_myUnitInfo.Get() : nullptr;
            if (fighter && fighter->unitInfo)
                seen[static_cast<std::size_t>(n++)] = {unit, fighter->unitInfo};
        }
    // Only the filled part is sorted, because the comparison would read through the null info of
    // the entries after it.
    std::sort(seen.begin(), seen.begin() + n, [](const Seen& a, const Seen& b) { return a.info->unitID < b.info->unitID; });
    return n;
}
} // namespace

Bot::Outcome Bot::Result() const { return lost.ended || !battle ? lost : Live(); }

Bot::Outcome Bot::Live() const
{
    Outcome now;
    if (const MonsterManager* stages = battle.Get()) {
        now.stage = stages->stageNumber;
        now.score = stages->score;
    }
    // posList is taken as the free cells, so the units are all the cells less its size.
    if (const GameInfo* b = board.Get())
        now.units = GameInfo::arrSlot * GameInfo::arrSlot - static_cast<int>(b->posList.size());
    if (const PlayerData* player = PlayerData::Inst())
        now.coins = player->totalCoin;
    return now;
}

void Bot::Update()
{
    UIGameMenu* menu = screens.Loaded<UIGameMenu>();
    MonsterManager* stages = battle.Get();
    if (!stages) {
        // A battle has begun once its stage loop stands under the battle screen.
        if (!menu || !(stages = Engine::FindObjectOfType<MonsterManager>()))
            return;
        NewBattle(*stages);
    }
    // A jump over several stages still gives one call per stage: from 3 to 5 it reports 3, then 4.
    for (; stageSeen < stages->stageNumber; ++stageSeen)
        if (onStageCleared)
            onStageCleared(stageSeen);
    if (menu)
        Play(*stages, *menu);
}

void Bot::NewBattle(MonsterManager& stages)
{
    battle = &stages;
    board = GameInfo::Inst();
    // Starting from the current number keeps stages passed before the bot joined from being
    // reported as cleared.
    stageSeen = stages.stageNumber;
    lost = {};
    speedBarOut = false;
    btnRandom = ButtonFinder::Find("btnRandom");
    btnNext = ButtonFinder::Find("btnNext");
    btnSpeed = ButtonFinder::Find("btnSpeed");
    for (std::size_t k = 0; k < btnUpgrade.size(); ++k)
        btnUpgrade[k] = ButtonFinder::Find("btnUpgrade" + std::to_string(k));
    // The speed choices are named by their factor, inside the speed bar.
    btnChoice.Reset();
    // Without a child of that name btnChoice stays empty, and TapButton then refuses it.
    if (UIGameMenu* menu = screens.Loaded<UIGameMenu>())
        if (Tween* bar = menu->objSpeedBar.Get())
            if (GameObject* choice = bar->gameObject()->FindChild(std::to_string(speed)))
                btnChoice = choice->GetComponent<Button>();
}

void Bot::Play(MonsterManager& stages, UIGameMenu& menu)
{
    // A new gesture overwrites the one being played, so nothing is decided until the finger has
    // finished and rested.
    if (!finger || !finger->Idle() || screens.Shown<UILoading>() || screens.Shown<UIMessage>())
        return;
    if (menu.isEnd) {
        // The figures are copied only on the first pass after the end, so later changes to the
        // coins or the board do not alter the result.
        if (!lost.ended) {
            lost = Live();
            lost.ended = true;
        }
        if (Button* lobby = ButtonFinder::Find("btnLobby"))
            finger->Tap(ButtonFinder::ScreenPointOf(*lobby->gameObject()), 20);
        return;
    }
    if (PickSpeed())
        return;
    if (!stages.isAuto) {
        // Held for 0.75 s, NEXT switches auto play on.
        if (Button* next = btnNext.Get())
            finger->Hold(ButtonFinder::ScreenPointOf(*next->gameObject()), FramesFor(0.9f));
        return;
    }
    // Spending is considered only when no pair could be merged, as each pass has room for one
    // gesture.
    if (skill == Skill::Good && Merge())
        return;
    Spend();
}

// Works over two passes: the first taps the speed button and rests while the bar moves, the second
// taps the choice. It returns true when it used the finger, so Play must stop there. A gameTime
// with a fraction is cut to its whole part before it is compared.
bool Bot::PickSpeed()
{
    GameInfo* b = board.Get();
    if (!b || static_cast<int>(b->gameTime) == speed)
        return false;
    if (!speedBarOut) {
        // The bar slides out before its choices can be hit.
        speedBarOut = TapButton(btnSpeed, FramesFor(0.3f));
        return speedBarOut;
    }
    speedBarOut = false;
    return TapButton(btnChoice);
}

bool Bot::Merge()
{
    GameInfo* b = board.Get();
    Camera* camera = b ? b->cam.Get() : nullptr;
    if (!camera)
        return false;
    std::array<Seen, GameInfo::arrSlot * GameInfo::arrSlot> seen{};
    int n = Look(*b, seen);
    // The lowest pair first: the ids sort by level.
    for (int i = 0; i + 1 < n; ++i) {
        const Seen& m = seen[static_cast<std::size_t>(i)];
        const Seen& t = seen[static_cast<std::size_t>(i + 1)];
        if (m.info->unitID == t.info->unitID && UnitCombination::CanMerge(m.unit, t.unit)) {
            Vector2 from = camera->WorldToScreenPoint(m.unit->position());
            Vector2 to = camera->WorldToScreenPoint(t.unit->position());
            // In the choose-and-use mode one unit is tapped, then the other.
            if (Global* global = Global::Inst(); global && global->dragType == 1)
                finger->TapTwice(from, to);
            else
                finger->Drag(from, to);
            return true;
        }
    }
    return false;
}

void Bot::Spend()
{
    GameInfo* b = board.Get();
    PlayerData* player = PlayerData::Inst();
    if (!b || !player)
        return;
    constexpr std::int64_t never = INT64_MAX;
    // A full board rules out a summon, but an upgrade can still undercut this price. The long long
    // factor keeps the product from overflowing int.
    std::int64_t price = b->posList.empty() ? never : 10LL * b->randomCount;
    const Ref<Button>* buy = &btnRandom;
    if (skill == Skill::Good) {
        std::array<Seen, GameInfo::arrSlot * GameInfo::arrSlot> seen{};
        int n = Look(*b, seen);
        std::array<bool, 6> fielded{};
        for (int i = 0; i < n; ++i)
            if (int k = seen[static_cast<std::size_t>(i)].info->ColorClass() - 1; k >= 0 && k < 6)
                fielded[static_cast<std::size_t>(k)] = true;
        for (std::size_t k = 0; k < fielded.size(); ++k)
            if (std::int64_t p = UpgradeCost::Of(b->upgrade[k]); fielded[k] && p < price) {
                price = p;
                buy = &btnUpgrade[k];
            }
    }
    // Only the cheapest pick is tested, since if it is too dear the others are as well; the bot
    // then saves up.
    if (price != never && player->totalCoin >= price)
        TapButton(*buy);
}

// True means the finger took the tap, not that the game accepted it.
bool Bot::TapButton(const Ref<Button>& button, int restFrames)
{
    Button* b = button.Get();
    if (!b || !finger)
        return false;
    finger->Tap(ButtonFinder::ScreenPointOf(*b->gameObject()), restFrames);
    return true;
}

} // namespace rd
