#pragma once
#include "battle/BattleEvents.h"
#include "core/Camera.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Tween.h"
#include "core/TweenPosition.h"
#include "core/Vector3.h"
#include "screens/Beat.h"
#include "ui/Label.h"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rd {

// What a battle answers back with on the battle screen: damage numbers floating up from hits, a
// pop with the coins of a kill, the stage-clear banner, the boss warning, the notice of a special
// stage, the word that the ad break switched auto play off and the sting of a lost run. Everything is made once by the layout and reused; past the
// caps the oldest item is taken again, so a crowded frame allocates nothing.
class BattleFeedback : public Component, private BattleListener {
public:
    // Live damage numbers and kill pops at most.
    static constexpr std::size_t hitCap = 24;
    static constexpr std::size_t killCap = 12;
    // Hits on one monster this close together add up into one number.
    static constexpr float mergeSeconds = 0.1f;
    // How many of the newest numbers a hit looks over for its monster's. A busy battle lands
    // hundreds of hits a frame, mostly a few in a row on one monster: looking over the whole pool
    // for each cost 7 % of a stage-1001 frame.
    static constexpr std::size_t mergeLookBack = 4;
    // Screen pixels a floating text rises.
    static constexpr float riseHeight = 70;

    using Beat = rd::Beat;
    // A text that floats up from where something happened.
    struct Floater {
        Beat beat;
        Ref<Label> label;
        Ref<TweenPosition> rise;
    };

    std::array<Floater, hitCap> hitNumbers{};
    std::array<Floater, killCap> killPops{};
    Beat stageClear;
    Beat bossWarning;
    Beat specialNotice;
    // Auto play switched itself off at the ad break.
    Beat autoStopped;
    // The forbidden skill, large, inside the special-stage notice.
    Ref<Label> labelSpecialNotice;
    // A flash over the screen and a punch of the end panel as it opens.
    Beat endSting;
    // The end panel: the sting plays only when it is up.
    Ref<GameObject> gameEnd;

    // The damage number k stands for while it is live or about to show (0 once it has gone).
    float HitDamage(std::size_t k) const;

protected:
    void Update() override;

private:
    // What a floater is to show. Hits come by the thousand in a crowded frame, most of them taken
    // over within it, so they are only noted as they come; Update shows what is left of them.
    struct Pending {
        Vector3 at;
        bool fresh = false;
    };
    struct Hit {
        // Only compared, never followed: which monster the number belongs to.
        const Monster* monster = nullptr;
        float damage = 0;
        double at = 0;
        bool dirty = false;
    };

    void OnRunStarted(const MonsterManager& stages) override;
    void OnStageCleared(std::int32_t stage) override;
    void OnAutoPlayStopped(std::int32_t stage) override;
    void OnStageStarted(const MonsterManager& stages) override;
    void OnBossSpawned(const Monster& boss) override;
    void OnMonsterKilled(const MonsterManager& stages, const Kill& kill) override;
    void OnRunLost() override;
    void OnMonsterHit(const Monster& monster, float damage) override;

    // Starts a floater at a world place's spot on screen, offset in screen pixels (up = +y).
    void Float(Floater& floater, Vector3 world, Vector3 offset);
    void ShowNotice(std::int32_t neverEffect);
    void ShowDamage(std::size_t k);
    // Where a world point shows under the screen camera, in world space of the screens.
    Vector3 ScreenPlaceOf(Vector3 world);

    std::array<Hit, hitCap> hits{};
    std::array<Pending, hitCap> pendingHits{};
    std::array<std::int32_t, killCap> killCoins{};
    std::array<Pending, killCap> pendingKills{};
    std::size_t nextHit = 0;
    std::size_t nextKill = 0;
    std::string number;
    fmt::memory_buffer text;
    Ref<Camera> playCamera;
    BattleEvents::Subscription events{*this};
};

} // namespace rd
