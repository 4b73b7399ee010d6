#include "data/UnitInfo.h"
#include "screens/UnitCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rd {
namespace {

std::vector<std::string> Lines(const UnitCard::Texts& t) { return {t.unitClass, t.skill, t.level, t.attack, t.speed}; }

// What the card says follows the skill's rule at the class's upgrade and the stage's forbidden skill.
TEST(UnitCardTest, TheCardFollowsTheUpgradeAndTheForbiddenSkill)
{
    struct Case {
        UnitInfo info;
        int upgrade;
        int neverEffect;
        int language;
        std::vector<std::string> lines;
    };
    UnitInfo caller{20015, "Caller 2", 3, 1, 2, "Summons", "Summons"};
    UnitInfo swift{30016, "Swift 3", 4, 2, 3, "Speed", "Speed"};
    const std::vector<Case> cases{
        {caller, 7, 0, 1, {"[FFA400]ORANGE[-]", "SKILL SUMMONS 7%", "LEVEL 2", "ATTACK 21", "SPEED 1.7/s"}},
        {caller, 7, 5, 1, {"[FFA400]ORANGE[-]", "SKILL SUMMONS 0%", "LEVEL 2", "ATTACK 21", "SPEED 1.7/s"}},
        {caller, 300, 0, 0, {"[FFA400]주황[-]", "스킬 소환 100%", "레벨 2", "공격력 900", "공격 속도 1.7/초"}},
        // Speed fires trunc(0.4 x 5) + 2 = 4 times as often: 5 / (3 / 2 / 4) shots a game second.
        {swift, 5, 0, 1, {"[B2B2B2]GREY[-]", "SKILL SPEED 100%", "LEVEL 3", "ATTACK 20", "SPEED 13.3/s"}},
        {swift, 5, 6, 1, {"[B2B2B2]GREY[-]", "SKILL SPEED 0%", "LEVEL 3", "ATTACK 20", "SPEED 3.3/s"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(UnitCard::Describe(c.info, c.upgrade, c.neverEffect, c.language)), c.lines)
            << c.info.unitID << " at " << c.upgrade << ", never " << c.neverEffect;
}

} // namespace
} // namespace rd
