/*
 * Pushes stored numbers to the largest 32-bit value and checks that prices, coins and settings
 * stay sensible there. The upgrade test calls the menu's handlers directly on a running battle,
 * and the toggle test does the same with the options screen.
 */
#include "core/SettingsStore.h"
#include "screens/UIOption.h"
#include "services/Global.h"
#include "support/PlayFixture.h"

namespace rd {
namespace {

class CounterLimitsTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        StartBattle();
    }
    void Upgrade(std::size_t k) { menu().OnClickUpgrade(menu().labelUpgrade[k].Get(), menu().labelUpgradeCost[k].Get()); }
};

TEST_F(CounterLimitsTest, UpgradesStopWhereNoCoinCountPays)
{
    constexpr int kMax = 2147483647;
    // 4634 squared times 100 is 2147395600, just within 2147483647. At 4635 the price is
    // 2148322500, more than an int can hold, so no coin count pays it.
    board().upgrade[1] = 4634;
    player().totalCoin = kMax;
    Upgrade(1);
    EXPECT_EQ(board().upgrade[1], 4635);
    EXPECT_EQ(player().totalCoin, kMax - 2147395600);
    EXPECT_EQ(Text(menu().labelUpgradeCost[1]), "2148322500");

    player().totalCoin = kMax;
    Upgrade(1);
    EXPECT_EQ(board().upgrade[1], 4635) << "the next step costs more than the most coins there are";
    EXPECT_EQ(player().totalCoin, kMax);

    // The largest level shows the largest price and blocks its button.
    board().upgrade[3] = kMax;
    menu().OnUpgradeLoad(3);
    menu().SetCoin();
    EXPECT_EQ(Text(menu().labelUpgradeCost[3]), "9223372036854775807");
    EXPECT_TRUE(menu().objBtnBlock[3]->activeSelf());
}

TEST_F(CounterLimitsTest, ThePlacementToggleFromTheLargestStoredModeGoesToDragAndDrop)
{
    Global::Inst()->dragType = 2147483647;
    UIManager::Inst()->GetUI<UIOption>()->OnClickOptionType();
    EXPECT_EQ(Global::Inst()->dragType, 0);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(SettingsStore::GetInt("DragType", -1), 0);
}

} // namespace
} // namespace rd
