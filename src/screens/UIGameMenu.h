#pragma once
#include "battle/BattleEvents.h"
#include "core/BoxCollider.h"
#include "core/Color.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/Tween.h"
#include "screens/UIBase.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace rd {

// The battle's heads-up display: counters, summon and upgrade buttons, speed and attack-type
// controls, the next/auto button and the end panel. Follows the battle's announcements.
class UIGameMenu : public UIBase, private BattleListener {
public:
    Ref<Label> labelStage;
    Ref<Label> labelMode;
    Ref<Label> labelBuy;
    Ref<Label> labelCoin;
    Ref<Label> labelScore;
    Ref<Label> labelScoreEnd;
    Ref<Label> labelSpeed;
    Ref<Label> labelEnemyNumber;
    // The end panel.
    Ref<GameObject> gameEnd;
    // The run has ended and the end panel is up.
    bool isEnd = false;
    // Touch area of the end panel's continue button.
    Ref<BoxCollider> boxContinue;
    Ref<Label> labelSpecialStage;
    Ref<Label> labelRank;
    // The blinking hint to press NEXT.
    Ref<Tween> imgNextWarning;
    // One cover per upgrade button, shown while that upgrade is unaffordable.
    std::array<Ref<GameObject>, 6> objBtnBlock{};
    std::array<Ref<Label>, 6> labelUpgrade{};
    std::array<Ref<Label>, 6> labelUpgradeCost{};

    // Slide of the speed menu bar.
    Ref<Tween> objSpeedBar;
    // The faces of the three attack-type buttons: the chosen one is lit.
    std::array<Ref<Sprite>, 3> spriteAttackType{};
    Color colorAttackTypeOn = Color::White();
    Color colorAttackTypeOff = Color::White();

    // The summon button.
    void OnClickRandom();
    // Opens or closes the speed menu bar.
    void OnClickSpeedMenu();
    // A speed choice; its object is named by its speed factor.
    void OnClickSpeed(GameObject* label);
    // Ends the wait before the next stage.
    void OnClickNext();
    // The next button pressed and released: held for 0.75 s it switches auto play on.
    void OnPressAuto();
    void OnReleaseAuto();
    // The three attack-type buttons.
    void OnClickAttackType_1();
    void OnClickAttackType_2();
    void OnClickAttackType_3();
    // End panel: continue once, or back to the lobby.
    void OnClickContinue();
    void OnClickLobby();

    void Show(bool bShow) override;
    bool OnEscape() override;

    // Buys one level of the upgrade whose level label is given (its object is named by the class
    // index 0..5).
    void OnClickUpgrade(Label* label, Label* labelCost);
    // "STAGE {0}".
    void NextRound(int num);
    // Shows the notice of the skill a special stage forbids; 0 hides it.
    void SetSpecialStage(int neverCount);
    // Refreshes the summon price, the coins and the upgrade covers.
    void SetCoin();
    // Shows the level, next price and cover of upgrade num after a saved run is restored.
    void OnUpgradeLoad(int num);
    // The run is lost: review request, bests, end panel, and the stage loop frozen.
    void ShowGameEnd();

    // Notice text for a forbidden skill (empty for unknown values).
    static std::string_view SpecialStageText(int neverCount);

protected:
    void Awake() override;

private:
    void OnRunStarted(const MonsterManager& stages) override;
    void OnAdBreak(std::int32_t stage) override;
    void OnStageStarted(const MonsterManager& stages) override;
    void OnMonsterKilled(const MonsterManager& stages, const Kill& kill) override;
    void OnRunLost() override;
    void OnRunContinued(const MonsterManager& stages) override;
    void OnCoinsChanged(std::int32_t coins) override;
    void OnUpgradeRestored(std::size_t k) override;

    // Whether the screen manager holds this screen (it may be on its way out).
    bool Loaded() const;
    // Formats into labelText: a kill rewrites the HUD, and that must not allocate.
    template <class... Args>
    void FormatLabel(const Ref<Label>& label, fmt::format_string<Args...> format, Args&&... args);
    void AskForReview();
    // Shows the cover of upgrade k while its next level costs more than the coins.
    void SetCover(std::size_t k, std::int32_t level, std::int32_t coins);
    void Click();
    // Chooses the targeting rule of the board and lights its button.
    void SetAttackType(std::int32_t type);
    void ShowAttackType(std::int32_t type);
    Routine AutoPlay();

    // Seconds the next button has been held since the last auto trigger.
    float autoTime = 0;
    // The next button is being held.
    bool isAuto = false;
    // The speed menu bar is out.
    bool openSpeedMenu = false;
    fmt::memory_buffer labelText;
    BattleEvents::Subscription events{*this};
};

} // namespace rd
