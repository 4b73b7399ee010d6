/*
 * Turns the unit under a press into five lines of text and shows them on a card. The events
 * subscription brings the calls: OnUnitHeld gathers the unit's catalogue entry, its class upgrade
 * and the stage's forbidden skill, Describe makes the texts, and the object is activated.
 * OnUnitReleased deactivates it again. Describe reads no screen state, so it can be used without a
 * card.
 */
#include "screens/UnitCard.h"

#include "battle/Effect.h"
#include "battle/MonsterManager.h"
#include "battle/Unit.h"
#include "board/GameInfo.h"
#include "board/UnitMove.h"
#include "core/Debug.h"
#include "core/GameObject.h"
#include "core/SettingsStore.h"
#include "data/UnitInfo.h"
#include "services/Global.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace rd {

namespace {
// Per colour class 1..6: its colour as markup, its colour's name and its skill, in Korean and English.
struct ClassWords {
    const char* hex;
    std::array<const char*, 2> colour;
    std::array<const char*, 2> skill;
};
// The order follows the class number, because Describe takes entry class minus 1: class 2 is entry
// 1, blue with the ice skill.
constexpr std::array<ClassWords, 6> kClasses{{
    {"FF5454", {"빨강", "RED"}, {"스플래시", "SPLASH"}},
    {"51C5FF", {"파랑", "BLUE"}, {"얼음", "ICE"}},
    {"6CDB49", {"초록", "GREEN"}, {"독", "POISON"}},
    {"E181F0", {"보라", "PURPLE"}, {"죽음", "DEATH"}},
    {"FFA400", {"주황", "ORANGE"}, {"소환", "SUMMONS"}},
    {"B2B2B2", {"회색", "GREY"}, {"속도", "SPEED"}},
}};

// A line in the card's language: 0 Korean, else English.
template <class... A>
std::string Say(std::size_t k, fmt::format_string<A...> korean, fmt::format_string<A...> english, A&&... args)
{
    // Both lines get the same arguments, so their placeholders must agree in number and meaning.
    return fmt::format(k == 0 ? korean : english, std::forward<A>(args)...);
}

std::string Level(std::size_t k, const UnitInfo& info) { return Say(k, "레벨 {0}", "LEVEL {0}", info.Level()); }

void SetLabel(const Ref<Label>& label, const std::string& text)
{
    if (Label* l = label.Get())
        l->SetText(text);
}

// The live setting comes first, and the stored one serves when no Global exists.
int Language()
{
    if (Global* global = Global::Inst())
        return global->language;
    return SettingsStore::GetInt("Language");
}
} // namespace

UnitCard::Texts UnitCard::Describe(const UnitInfo& info, std::int32_t upgrade, std::int32_t neverEffect, int language)
{
    auto k = static_cast<std::size_t>(language == 0 ? 0 : 1);
    int colourClass = info.ColorClass();
    // A class outside the table gets a question mark and its level only, which keeps the index
    // below in bounds.
    if (colourClass < 1 || colourClass > 6)
        return {"?", "", Level(k, info), "", ""};
    const ClassWords& words = kClasses[static_cast<std::size_t>(colourClass - 1)];
    // A special stage that forbids the skill leaves it no chance.
    auto type = static_cast<Effect::EffectType>(colourClass);
    std::int32_t chance = neverEffect == colourClass ? 0 : Effect::SkillChance(type, upgrade);
    // The countdown of a shot runs down at 5 a game second.
    double shots = 5.0 / static_cast<double>(Unit::ShotCountdown(info, upgrade, neverEffect));
    Texts texts;
    texts.unitClass = fmt::format("[{0}]{1}[-]", words.hex, words.colour[k]);
    texts.skill = Say(k, "스킬 {0} {1}%", "SKILL {0} {1}%", words.skill[k], chance);
    texts.level = Level(k, info);
    // Widened before multiplying, so a large attack times a large upgrade does not overflow 32
    // bits: 2000000 times 2000 is 4000000000.
    texts.attack = Say(k, "공격력 {0}", "ATTACK {0}", std::int64_t{info.unitAttack} * upgrade);
    texts.speed = Say(k, "공격 속도 {0:.1f}/초", "SPEED {0:.1f}/s", shots);
    return texts;
}

void UnitCard::OnUnitHeld(const GameObject& unit)
{
    const auto* move = unit.GetComponent<UnitMove>();
    const Unit* fighter = move ? move->_myUnitInfo.Get() : nullptr;
    GameInfo* board = GameInfo::Inst();
    // Checked before a label is touched, so a failed lookup leaves the card as it was.
    if (!fighter || !fighter->unitInfo || !board) {
        Debug::LogWarning("Unit card: the held unit has no catalogue entry");
        return;
    }
    const UnitInfo& info = *fighter->unitInfo;
    int colourClass = info.ColorClass();
    // Upgrades are stored from index 0 and classes count from 1. A class without an entry counts
    // as upgrade 1.
    std::int32_t upgrade = colourClass >= 1 && colourClass <= static_cast<int>(board->upgrade.size())
                               ? board->upgrade[static_cast<std::size_t>(colourClass - 1)]
                               : 1;
    MonsterManager* stages = MonsterManager::Inst();
    // Without a MonsterManager 0 is passed, which equals no class from 1 to 6 and so forbids no
    // skill.
    Texts texts = Describe(info, upgrade, stages ? stages->neverEffect : 0, Language());
    SetLabel(labelClass, texts.unitClass);
    SetLabel(labelSkill, texts.skill);
    SetLabel(labelLevel, texts.level);
    SetLabel(labelAttack, texts.attack);
    SetLabel(labelSpeed, texts.speed);
    gameObject()->SetActive(true);
}

void UnitCard::OnUnitReleased() { gameObject()->SetActive(false); }

} // namespace rd
