/*
 * Runs the battle screen: battle events rewrite its labels, and its buttons change the board, the
 * player's coins or the stage manager's flags. The game state itself sits in GameInfo, PlayerData
 * and MonsterManager, which are looked up at each use and may be null, while the screen keeps
 * flags of its own such as isEnd and isAuto. Changes of coins go through SetCoin, which also
 * refreshes the covers over the upgrades. A lost run passes through ShowGameEnd, which stays shut
 * until OnRunContinued clears isEnd.
 */
#include "screens/UIGameMenu.h"

#include "battle/MonsterManager.h"
#include "board/GameInfo.h"
#include "core/SettingsStore.h"
#include "data/PlayerData.h"
#include "data/UpgradeCost.h"
#include "core/Format.h"
#include "core/Saturating.h"
#include "core/Time.h"
#include "screens/LobbyReturn.h"
#include "screens/UIManager.h"
#include "screens/UIMessage.h"
#include "screens/UIOption.h"
#include "services/Global.h"

#include "sound_language/AudioManager.h"

#include <charconv>
#include <fmt/format.h>
#include <iterator>

namespace rd {

namespace {
void SetLabel(const Ref<Label>& label, std::string_view text)
{
    if (Label* l = label.Get())
        l->SetText(text);
}
} // namespace

// Formats into the shared labelText buffer instead of a new string. The view passed on points into
// that buffer, which the next call overwrites.
template <class... Args>
void UIGameMenu::FormatLabel(const Ref<Label>& label, fmt::format_string<Args...> format, Args&&... args)
{
    labelText.clear();
    fmt::format_to(std::back_inserter(labelText), format, std::forward<Args>(args)...);
    SetLabel(label, std::string_view(labelText.data(), labelText.size()));
}

// Hiding this screen also unloads it, so handlers ask this before they touch the labels.
bool UIGameMenu::Loaded() const
{
    UIManager* manager = UIManager::Inst();
    return manager && manager->isExist<UIGameMenu>();
}

void UIGameMenu::OnRunStarted(const MonsterManager& stages)
{
    // On stage 1 the notice stays as Awake left it, hidden.
    if (stages.stageNumber != 1)
        SetSpecialStage(stages.neverEffect);
    FormatLabel(labelScore, "SCORE : {0}", stages.score);
    NextRound(stages.stageNumber);
    if (GameInfo* board = GameInfo::Inst())
        ShowAttackType(board->attackType);
}

void UIGameMenu::OnAdBreak(std::int32_t /*stage*/) { SetLabel(labelMode, "NEXT"); }

void UIGameMenu::OnStageStarted(const MonsterManager& stages)
{
    if (!Loaded())
        return;
    SetSpecialStage(stages.neverEffect);
    if (stages.isAuto) {
        // Shows the stage number less numberOfMonsters, over the stage number: stage 12 with 5
        // monsters reads 7 / 12.
        FormatLabel(labelEnemyNumber, "[FF6F6F]{0}[-] / {1}", stages.stageNumber - stages.numberOfMonsters,
                    stages.stageNumber);
    } else {
        // Without auto play, READY and the warning stay until OnClickNext or a long press on the
        // auto button replaces them.
        SetLabel(labelEnemyNumber, "[a0fa00]READY[-]");
        if (Tween* warning = imgNextWarning.Get())
            warning->gameObject()->SetActive(true);
    }
    FormatLabel(labelStage, "STAGE {0}", stages.stageNumber);
}

void UIGameMenu::OnMonsterKilled(const MonsterManager& stages, const Kill& /*kill*/)
{
    SetCoin();
    if (!Loaded())
        return;
    FormatLabel(labelScore, "SCORE : {0}", stages.score);
    FormatLabel(labelEnemyNumber, "[FF6F6F]{0}[-] / {1}", stages.stageNumber - stages.numberOfMonsters,
                stages.stageNumber);
}

void UIGameMenu::OnRunLost()
{
    if (Loaded())
        ShowGameEnd();
}

void UIGameMenu::OnRunContinued(const MonsterManager& stages)
{
    // Without this, ShowGameEnd would return at once on the next loss and the end panel would stay
    // closed.
    isEnd = false;
    if (GameObject* panel = gameEnd.Get())
        panel->SetActive(false);
    SetLabel(labelEnemyNumber, "[a0fa00]READY[-]");
    FormatLabel(labelStage, "STAGE {0}", stages.stageNumber);
    // Switched off on a continue, so it takes no more taps if the end panel opens again.
    if (BoxCollider* box = boxContinue.Get())
        box->SetEnabled(false);
}

void UIGameMenu::OnCoinsChanged(std::int32_t /*coins*/) { SetCoin(); }

void UIGameMenu::OnUpgradeRestored(std::size_t k) { OnUpgradeLoad(static_cast<int>(k)); }

void UIGameMenu::Awake()
{
    uiType = UITYPE::UIGameMenu;
    SetLabel(labelEnemyNumber, "[a0fa00]READY[-]");
    PlayerData* player = PlayerData::Inst();
    // Rank 0 counts as unranked and hides the label, as missing player data does.
    if (Label* rank = labelRank.Get()) {
        if (player && player->userInfo.rank != 0)
            rank->SetText(
                fmt::format("{0}. {1} {2}", player->userInfo.rank, player->userInfo.nickname, player->bestScore));
        else
            rank->gameObject()->SetActive(false);
    }
    SetSpecialStage(0);
}

void UIGameMenu::Click()
{
    if (AudioManager* audio = AudioManager::Inst())
        audio->SetPlayOneShot("click", 0.25f);
}

void UIGameMenu::Show(bool bShow)
{
    UIBase::Show(bShow);
    if (bShow) {
        if (Global* global = Global::Inst())
            global->OnClickSend();
    } else if (UIManager* manager = UIManager::Inst()) {
        // This can end the screen's own object, so nothing that uses a member may follow it.
        manager->UnLoadUI(UITYPE::UIGameMenu);
    }
}

// Opens the options on the back key. It answers false, leaving the key to others, when this screen
// is hidden or the options are missing or already open.
bool UIGameMenu::OnEscape()
{
    if (!isShow())
        return false;
    // After the run has ended the key is swallowed, so the options cannot open over the end panel.
    if (isEnd)
        return true;
    UIManager* manager = UIManager::Inst();
    UIOption* options = manager && manager->isExist<UIOption>() ? manager->GetUI<UIOption>() : nullptr;
    if (!options || options->openScreen)
        return false;
    options->OnClickOption(true);
    return true;
}

void UIGameMenu::OnClickRandom()
{
    Debug::Log(">> Random <<");
    if (GameInfo* board = GameInfo::Inst())
        board->OnRandomSelect();
    Click();
}

void UIGameMenu::OnClickSpeedMenu()
{
    openSpeedMenu = !openSpeedMenu;
    if (Tween* bar = objSpeedBar.Get()) {
        if (openSpeedMenu)
            bar->PlayForward();
        else
            bar->PlayReverse();
    }
    Click();
}

// The speed is the name of the clicked object, read as a whole number. Comparing end with the end
// of the name refuses "2x", where parsing stops after the 2, and an empty name fails as an error.
void UIGameMenu::OnClickSpeed(GameObject* label)
{
    GameInfo* board = GameInfo::Inst();
    int factor = 0;
    const std::string& name = label ? label->name : std::string();
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), factor);
    if (!board || error != std::errc() || end != name.data() + name.size()) {
        Debug::LogError("Speed choice " + name + " names no speed");
        return;
    }
    // The label shows the speed the board answers with, which need not be the one asked for.
    float s = board->SetGameTime(factor);
    openSpeedMenu = false;
    if (Tween* bar = objSpeedBar.Get())
        bar->PlayReverse();
    SetLabel(labelSpeed, "SPEED\n[000000]X" + FormatN0(static_cast<double>(s)) + "[-]");
    Click();
}

void UIGameMenu::OnClickNext()
{
    Debug::Log(">> Next <<");
    Click();
    MonsterManager* stages = MonsterManager::Inst();
    if (!stages || !stages->isNext)
        return;
    // Cleared by the first press, so another press before it is set again only makes the click
    // sound.
    stages->isNext = false;
    SetLabel(labelEnemyNumber, fmt::format("[FF6F6F]0[-] / {0}", stages->stageNumber));
    if (Tween* warning = imgNextWarning.Get())
        warning->gameObject()->SetActive(false);
}

// Pressing switches auto play off at once, and holding on switches it back on in AutoPlay. A short
// tap therefore just leaves it off.
void UIGameMenu::OnPressAuto()
{
    SetLabel(labelMode, "NEXT");
    if (MonsterManager* stages = MonsterManager::Inst())
        stages->isAuto = false;
    // This flag only says that the button is held; whether the battle plays by itself is the stage
    // manager's isAuto.
    isAuto = true;
    StartRoutine("AutoPlay", AutoPlay());
}

void UIGameMenu::OnReleaseAuto()
{
    // Dropping the time keeps several short presses from adding up to a long one. The routine ends
    // when it next sees isAuto false.
    autoTime = 0;
    isAuto = false;
}

// Adds up frame times while the button is held and turns auto play on at 0.75 seconds, about 45
// frames at 60 a second.
Routine UIGameMenu::AutoPlay()
{
    for (;;) {
        if (!isAuto)
            co_return;
        autoTime += Time::deltaTime;
        if (autoTime >= 0.75f) {
            SetLabel(labelMode, "AUTO");
            if (MonsterManager* stages = MonsterManager::Inst()) {
                SetLabel(labelEnemyNumber, fmt::format("[FF6F6F]{0}[-] / {1}",
                                                       stages->stageNumber - stages->numberOfMonsters,
                                                       stages->stageNumber));
                stages->isAuto = true;
            }
            // Counting starts over while the button stays down, so a hold of 1.5 seconds just sets
            // the same state twice.
            autoTime = 0;
            if (Tween* warning = imgNextWarning.Get())
                warning->gameObject()->SetActive(false);
        }
        co_await EndOfFrame{};
    }
}

void UIGameMenu::OnClickAttackType_1() { SetAttackType(0); }

void UIGameMenu::OnClickAttackType_2() { SetAttackType(1); }

void UIGameMenu::OnClickAttackType_3() { SetAttackType(2); }

void UIGameMenu::SetAttackType(std::int32_t type)
{
    Click();
    GameInfo* board = GameInfo::Inst();
    if (!board)
        return;
    board->attackType = type;
    ShowAttackType(type);
}

// Every button is recoloured, so the one chosen before goes back to its off colour. A type that
// matches no button leaves them all off.
void UIGameMenu::ShowAttackType(std::int32_t type)
{
    for (std::size_t k = 0; k < spriteAttackType.size(); ++k)
        if (Sprite* face = spriteAttackType[k].Get())
            face->color = static_cast<std::int32_t>(k) == type ? colorAttackTypeOn : colorAttackTypeOff;
}

// Only asks the stage manager; the end panel is closed in OnRunContinued.
void UIGameMenu::OnClickContinue()
{
    Click();
    if (MonsterManager* stages = MonsterManager::Inst())
        stages->SetContinueGame();
}

void UIGameMenu::OnClickLobby()
{
    Click();
    if (GameObject* panel = gameEnd.Get())
        panel->SetActive(false);
    // The routine runs on this screen, which it hides as its very last step.
    StartRoutine("CoGameEnd", LobbyReturn::Run());
}

void UIGameMenu::NextRound(int num) { SetLabel(labelStage, fmt::format("STAGE {0}", num)); }

// The views point at string literals, so they stay valid for callers such as
// BattleFeedback::ShowNotice. Numbers outside 1 to 6 give an empty text.
std::string_view UIGameMenu::SpecialStageText(int neverCount)
{
    switch (neverCount) {
    case 1: return "[B20000]NO ALLOW [FF5454]SPLASH[-] SKILL";
    case 2: return "[B20000]NO ALLOW [51C5FF]ICE[-] SKILL";
    case 3: return "[B20000]NO ALLOW [6CDB49]POISON[-] SKILL";
    case 4: return "[B20000]NO ALLOW [E181F0]DEATH[-] SKILL";
    case 5: return "[B20000]NO ALLOW [FFA400]SUMMONS[-] SKILL";
    case 6: return "[B20000]NO ALLOW [B2B2B2]SPEED[-] SKILL";
    default: return "";
    }
}

void UIGameMenu::SetSpecialStage(int neverCount)
{
    Label* notice = labelSpecialStage.Get();
    if (!notice)
        return;
    // 0 means that no skill is forbidden.
    if (neverCount == 0) {
        notice->gameObject()->SetActive(false);
        return;
    }
    notice->gameObject()->SetActive(true);
    notice->SetText(SpecialStageText(neverCount));
}

void UIGameMenu::SetCoin()
{
    GameInfo* board = GameInfo::Inst();
    PlayerData* player = PlayerData::Inst();
    if (!board || !player)
        return;
    // Widened to 64 bits before multiplying, so a large count cannot overflow; a count of 7 shows
    // 70.
    SetLabel(labelBuy, fmt::format("{0}", static_cast<std::int64_t>(board->randomCount) * 10));
    SetLabel(labelCoin, fmt::format("COIN : {0}", player->totalCoin));
    // Each change of coins can move any upgrade into or out of reach, so all covers are worked out
    // again.
    for (std::size_t k = 0; k < board->upgrade.size(); ++k)
        SetCover(k, board->upgrade[k], player->totalCoin);
}

void UIGameMenu::SetCover(std::size_t k, std::int32_t level, std::int32_t coins)
{
    // Coins equal to the price leave the button open, in line with OnClickUpgrade, which turns a
    // purchase away only below the price.
    if (GameObject* cover = objBtnBlock[k].Get())
        cover->SetActive(UpgradeCost::Of(level) > coins);
}

// Buys one level of the upgrade whose index is the name of the label's object. The whole name must
// be a number within the upgrade array, so "1" works while "1a" and "-1" are logged and refused
// before any coins are taken.
void UIGameMenu::OnClickUpgrade(Label* label, Label* labelCost)
{
    Click();
    GameInfo* board = GameInfo::Inst();
    PlayerData* player = PlayerData::Inst();
    if (!label || !board || !player)
        return;
    int k = -1;
    const std::string& name = label->gameObject()->name;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), k);
    if (error != std::errc() || end != name.data() + name.size() || k < 0 || k >= static_cast<int>(board->upgrade.size())) {
        Debug::LogError("Upgrade label " + name + " names no upgrade");
        return;
    }
    auto index = static_cast<std::size_t>(k);
    std::int64_t price = UpgradeCost::Of(board->upgrade[index]);
    if (player->totalCoin < price)
        return;
    // The check above has limited the price to the coins held, so narrowing it loses nothing.
    player->totalCoin -= static_cast<std::int32_t>(price);
    SetCoin();
    board->upgrade[index] = Saturating::Add(board->upgrade[index], 1);
    std::int32_t level = board->upgrade[index];
    label->SetText(fmt::format("X{0}", level));
    if (labelCost)
        labelCost->SetText(fmt::format("{0}", UpgradeCost::Of(level)));
    if (AudioManager* audio = AudioManager::Inst())
        audio->SetPlayOneShot("upgrade", AudioManager::kUpgradeVolume);
}

// Redraws one upgrade's level, cost and cover from the board without charging coins. An index
// outside the array is ignored.
void UIGameMenu::OnUpgradeLoad(int num)
{
    GameInfo* board = GameInfo::Inst();
    if (!board || num < 0 || num >= static_cast<int>(board->upgrade.size()))
        return;
    auto k = static_cast<std::size_t>(num);
    std::int32_t level = board->upgrade[k];
    SetLabel(labelUpgrade[k], fmt::format("X{0}", level));
    SetLabel(labelUpgradeCost[k], fmt::format("{0}", UpgradeCost::Of(level)));
    // The board refreshes the coins before it restores the levels, so the cover follows here.
    if (PlayerData* player = PlayerData::Inst())
        SetCover(k, level, player->totalCoin);
}

// Closes a lost run once: it may ask for a review, drops the stored save, keeps the best score and
// opens the end panel. The isEnd check makes repeated calls harmless, which matters because each
// pass moves the review count on.
void UIGameMenu::ShowGameEnd()
{
    if (isEnd)
        return;
    AskForReview();
    SettingsStore::DeleteKey("SaveFile");

    MonsterManager* stages = MonsterManager::Inst();
    PlayerData* player = PlayerData::Inst();
    if (stages && player)
        player->KeepBest(stages->score, stages->stageNumber);

    isEnd = true;
    if (GameObject* panel = gameEnd.Get())
        panel->SetActive(true);
    if (stages) {
        SetLabel(labelScoreEnd, fmt::format("SCORE : {0}", stages->score));
        SetLabel(labelMode, "NEXT");
        // Called last, after the score and stage have been kept and shown, so nothing it changes
        // can affect them.
        stages->SetGameEnd();
    }
}

// Decides from a stored count whether to ask for a review. With nothing stored it asks, and a no
// stores 1; the ends of runs that find 1 and 2 pass quietly, and the one that finds 3 asks again.
// Multiples of 3 up to 99 ask, later values do not.
void UIGameMenu::AskForReview()
{
    // Language 0 is Korean, as GameStart stores it.
    const char* question = SettingsStore::GetInt("Language") == 0 ? "리뷰를 작성해주세요\n[ffcc00]★ ★ ★ ★ ★[-]"
                                                                  : "Please write a review\n[ffcc00]★ ★ ★ ★ ★[-]";
    bool ask = true;
    int afterNo = 1;
    if (SettingsStore::HasKey("Review")) {
        int value = SettingsStore::GetInt("Review");
        // Written before any question opens, so the count moves on even when nothing is asked or
        // the box is never answered.
        SettingsStore::SetInt("Review", value + 1);
        ask = value <= 99 && value % 3 == 0;
        afterNo = value + 1;
    }
    if (!ask)
        return;
    UIMessage* box = UIMessage::Inst();
    if (!box)
        return;
    // afterNo is captured by value, so the callback does not depend on this method's locals still
    // being there when the answer comes.
    box->Open(question, [afterNo](UIMessage::eMessageType answer) {
        if (answer == UIMessage::eMessageType::yes) {
            if (Global* global = Global::Inst())
                global->OpenWebPage();
            // 101 lies above the limit of 99 and the count only grows from there, so a yes ends
            // the asking.
            SettingsStore::SetInt("Review", 101);
        } else {
            SettingsStore::SetInt("Review", afterNo);
        }
    });
}

} // namespace rd
