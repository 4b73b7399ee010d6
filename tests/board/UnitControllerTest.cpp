#include "battle/BattleEvents.h"
#include "battle/Unit.h"
#include "board/UnitController.h"
#include "board/UnitMove.h"
#include "core/Camera.h"
#include "core/Resources.h"
#include "screens/UIOption.h"
#include "screens/UnitCard.h"
#include "services/Global.h"
#include "support/PlayFixture.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace rd {
namespace {

class UnitControllerTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        StartBattle(1, 0, 0);
        // An empty board: take the free first unit off again.
        for (auto& column : board().unitPos)
            for (ClassPos* slot : column)
                if (slot->isUse)
                    Clear(*slot);
        Frames(1);
    }

    void Clear(ClassPos& slot)
    {
        Object::Destroy(slot.unit.Get());
        slot.isUse = false;
        board().SaveEntry(slot.indexWidth, slot.indexHeight)->SaveFile(false, 0);
        board().posList.push_back(&slot);
    }

    // Puts a unit of a catalogue id on slot [w, h] the way a summon does.
    GameObject* Place(int w, int h, int id) { return PlaceUnitObject(*player().FindUnit(id), w, h); }

    Vector2 ScreenOf(int w, int h)
    {
        ClassPos& slot = *board().unitPos[w][h];
        Vector3 world = board().unitStore->TransformPoint({slot.x, 1, slot.y});
        return board().cam->WorldToScreenPoint(world);
    }
    Vector2 Outside() { return board().cam->WorldToScreenPoint({-6, 1, 6}); }

    void Drag(Vector2 from, Vector2 to)
    {
        platform.PressPointer(from);
        Frames(1);
        platform.MovePointer(to);
        Frames(1);
        platform.ReleasePointer(to);
        Frames(1);
    }
    void TapAt(Vector2 at)
    {
        platform.PressPointer(at);
        platform.ReleasePointer(at);
        Frames(1);
    }

    ClassPos& At(int w, int h) { return *board().unitPos[w][h]; }
    int SavedId(int w, int h) { return board().SaveEntry(w, h)->save_unitID; }
    bool Free(int w, int h) { return std::count(board().posList.begin(), board().posList.end(), &At(w, h)) == 1; }
};

TEST_F(UnitControllerTest, DragToAFreeSlotMovesTheUnitAndItsSaveMarks)
{
    GameObject* unit = Place(3, 1, 10011);
    std::size_t freeBefore = board().posList.size();
    Drag(ScreenOf(3, 1), ScreenOf(0, 4));
    EXPECT_TRUE(At(0, 4).isUse);
    EXPECT_EQ(At(0, 4).unit.Get(), unit);
    EXPECT_FALSE(At(3, 1).isUse);
    EXPECT_EQ(board().posList.back(), &At(3, 1));
    EXPECT_FALSE(Free(0, 4));
    EXPECT_EQ(board().posList.size(), freeBefore);
    EXPECT_EQ(SavedId(0, 4), 10011);
    EXPECT_TRUE(board().SaveEntry(0, 4)->save_use);
    EXPECT_FALSE(board().SaveEntry(3, 1)->save_use);
    EXPECT_FLOAT_EQ(unit->localPosition.x, At(0, 4).x);
    EXPECT_TRUE(unit->GetComponent<UnitMove>()->boxCollider->enabled());
}

TEST_F(UnitControllerTest, DropsThatSnapBackOrAreRefused)
{
    GameObject* unit = Place(2, 2, 10012);
    // Onto its own slot: back to the slot's centre, nothing changes.
    Drag(ScreenOf(2, 2), ScreenOf(2, 2));
    EXPECT_TRUE(At(2, 2).isUse);
    EXPECT_EQ(SavedId(2, 2), 10012);
    // Off the board: back where it was picked up.
    Vector3 before = unit->localPosition;
    Drag(ScreenOf(2, 2), Outside());
    EXPECT_EQ(unit->localPosition, before);
    EXPECT_EQ(At(2, 2).unit.Get(), unit);
    // A press on an empty slot holds nothing.
    Drag(ScreenOf(4, 4), ScreenOf(2, 2));
    EXPECT_FALSE(UnitController::Inst()->unit);
    EXPECT_EQ(At(2, 2).unit.Get(), unit);
}

TEST_F(UnitControllerTest, DifferentUnitsSwapAndEqualOnesMerge)
{
    GameObject* a = Place(0, 0, 20011);
    GameObject* b = Place(1, 3, 20013);
    Drag(ScreenOf(0, 0), ScreenOf(1, 3));
    EXPECT_EQ(At(1, 3).unit.Get(), a);
    EXPECT_EQ(At(0, 0).unit.Get(), b);
    EXPECT_EQ(SavedId(1, 3), 20011);
    EXPECT_EQ(SavedId(0, 0), 20013);

    Place(4, 0, 20013);
    int count = board().unitCount;
    Drag(ScreenOf(4, 0), ScreenOf(0, 0));
    Frames(1);
    ASSERT_TRUE(At(0, 0).isUse);
    GameObject* merged = At(0, 0).unit.Get();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->name, "30013");
    EXPECT_GE(merged->GetComponent<UnitMove>()->number, count);
    EXPECT_EQ(SavedId(0, 0), 30013);
    EXPECT_FALSE(At(4, 0).isUse);
    EXPECT_EQ(board().posList.back(), &At(4, 0));
    ASSERT_FALSE(platform.playedSounds.empty());
    EXPECT_FLOAT_EQ(platform.playedSounds.back().volume, 2.0f);
}

TEST_F(UnitControllerTest, ChooseAndUseSelectsMovesAndDeselects)
{
    Global::Inst()->dragType = 1;
    GameObject* unit = Place(1, 1, 10014);
    UnitController* input = UnitController::Inst();
    TapAt(ScreenOf(1, 1));
    EXPECT_EQ(input->unit.Get(), unit);
    EXPECT_TRUE(input->coverChoice->activeSelf());
    TapAt(ScreenOf(1, 1));
    EXPECT_FALSE(input->unit);
    EXPECT_FALSE(input->coverChoice->activeSelf());

    TapAt(ScreenOf(1, 1));
    TapAt(ScreenOf(3, 3));
    EXPECT_EQ(At(3, 3).unit.Get(), unit);
    EXPECT_TRUE(Free(1, 1));
    EXPECT_FLOAT_EQ(unit->position().y, 0) << "a moved unit stands at height 0 in this mode";
    EXPECT_EQ(SavedId(3, 3), 10014);

    TapAt(ScreenOf(3, 3));
    TapAt(Outside());
    EXPECT_FALSE(input->unit);

    // Two level-6 units: nothing happens and the first stays selected.
    GameObject* top = Place(0, 2, 60011);
    Place(4, 2, 60011);
    TapAt(ScreenOf(0, 2));
    TapAt(ScreenOf(4, 2));
    EXPECT_EQ(input->unit.Get(), top);
    EXPECT_EQ(At(0, 2).unit.Get(), top);
}

TEST_F(UnitControllerTest, AModeChangeDropsThePickFirst)
{
    UIOption* options = UIManager::Inst()->GetUI<UIOption>();
    UnitController* input = UnitController::Inst();
    GameObject* a = Place(0, 0, 10011);
    GameObject* b = Place(2, 2, 10012);
    // A drag leaves its origin [0, 0] behind in the controller.
    Drag(ScreenOf(0, 0), ScreenOf(4, 4));

    // Choose B, switch to drag and drop, tap a free slot: B stays where it is, alone.
    options->OnClickOptionType();
    TapAt(ScreenOf(2, 2));
    options->OnClickOptionType();
    TapAt(ScreenOf(1, 1));
    EXPECT_FALSE(input->unit);
    EXPECT_EQ(At(2, 2).unit.Get(), b);
    EXPECT_FALSE(At(1, 1).isUse);
    EXPECT_EQ(At(4, 4).unit.Get(), a);
    for (int w : {0, 1})
        EXPECT_TRUE(Free(w, w)) << w;
    EXPECT_EQ(board().posList.size(), 23u);

    // Hold B, switch to choose and use: B is back on its slot and can be hit again.
    platform.PressPointer(ScreenOf(2, 2));
    Frames(1);
    platform.MovePointer(ScreenOf(3, 0));
    Frames(1);
    options->OnClickOptionType();
    Frames(1);
    EXPECT_FALSE(input->unit);
    EXPECT_FLOAT_EQ(b->localPosition.x, At(2, 2).x);
    EXPECT_FLOAT_EQ(b->localPosition.z, At(2, 2).y);
    EXPECT_TRUE(b->GetComponent<UnitMove>()->boxCollider->enabled());
    platform.ReleasePointer(ScreenOf(3, 0));
    TapAt(ScreenOf(3, 0));
    EXPECT_FALSE(At(3, 0).isUse);
    EXPECT_EQ(SavedId(2, 2), 10012);
}

TEST_F(UnitControllerTest, AnUnknownModeHandlesNoTouches)
{
    Global::Inst()->dragType = 5;
    GameObject* unit = Place(2, 3, 10011);
    Drag(ScreenOf(2, 3), ScreenOf(0, 0));
    EXPECT_EQ(At(2, 3).unit.Get(), unit);
}

} // namespace
} // namespace rd

namespace rd {
namespace {

TEST_F(UnitControllerTest, AnUpgradeShowsTheLevelUpSignOnEveryUnitOfItsClass)
{
    GameObject* poisonA = Place(0, 0, 10013);
    GameObject* poisonB = Place(4, 4, 20013);
    GameObject* ice = Place(2, 2, 10012);
    Frames(1);
    auto sign = [](GameObject* u) { return u->GetComponent<UnitMove>()->imgLevelUp->gameObject(); };
    board().upgrade[2] += 1;
    Frames(1);
    EXPECT_TRUE(sign(poisonA)->activeSelf());
    EXPECT_TRUE(sign(poisonB)->activeSelf());
    EXPECT_FALSE(sign(ice)->activeSelf());
    platform.frameTime = 0.25f;
    Frames(5);
    EXPECT_FALSE(sign(poisonA)->activeSelf()) << "the sign goes after a second";
    // A unit created after the upgrade takes the new level without the sign.
    GameObject* late = Place(1, 1, 10013);
    Frames(2);
    EXPECT_FALSE(sign(late)->activeSelf());
}

// Writes down the long presses the board announces.
struct HeldUnits : BattleListener {
    std::vector<std::string> heard;
    void OnUnitHeld(const GameObject& unit) override { heard.push_back("held " + unit.name); }
    void OnUnitReleased() override { heard.push_back("released"); }
    BattleEvents::Subscription events{*this};
};

class LongPressTest : public UnitControllerTest {
protected:
    UnitCard& card() { return *menu().gameObject()->GetComponentInChildren<UnitCard>(true); }
    bool CardShown() { return card().gameObject()->activeSelf(); }
    void Hold(float seconds) { Frames(static_cast<int>(seconds / platform.frameTime + 0.5f)); }
    std::vector<std::string>& heard() { return listener->heard; }

    // Subscribed inside the test's engine.
    void SetUp() override
    {
        UnitControllerTest::SetUp();
        listener.emplace();
    }
    void TearDown() override
    {
        listener.reset();
        UnitControllerTest::TearDown();
    }
    std::optional<HeldUnits> listener;
};

TEST_F(LongPressTest, ARestingPressShowsTheUnitsCardInEitherModeMovesNothingAndLettingGoHidesIt)
{
    struct Case {
        int dragType;
        int language;
        std::vector<std::string> texts;
    };
    // A level-2 Death unit (attack 3, speed 1) with its class upgraded to 5: ceil(0.4 x 5) = 2 %
    // of hits kill, 3 x 5 damage, 5 / (3 / 1) shots a game second.
    const std::vector<Case> cases{
        {0, 1, {"[E181F0]PURPLE[-]", "SKILL DEATH 2%", "LEVEL 2", "ATTACK 15", "SPEED 1.7/s"}},
        {1, 0, {"[E181F0]보라[-]", "스킬 죽음 2%", "레벨 2", "공격력 15", "공격 속도 1.7/초"}},
    };
    board().upgrade[3] = 5;
    for (const Case& c : cases) {
        Global::Inst()->dragType = c.dragType;
        Global::Inst()->language = c.language;
        GameObject* unit = Place(2, 2, 20014);
        Vector3 before = unit->localPosition;
        heard().clear();

        platform.PressPointer(ScreenOf(2, 2));
        Frames(1);
        Hold(0.3f);
        // A finger trembles a little: the press still rests.
        platform.MovePointer(ScreenOf(2, 2) + Vector2{3, 2});
        Hold(0.1f);
        EXPECT_FALSE(CardShown()) << "mode " << c.dragType << ": not before half a second";
        Hold(0.15f);
        ASSERT_TRUE(CardShown()) << "mode " << c.dragType;
        EXPECT_EQ(heard(), std::vector<std::string>{"held 20014"});
        UnitCard& shown = card();
        EXPECT_EQ((std::vector<std::string>{shown.labelClass->text(), shown.labelSkill->text(), shown.labelLevel->text(),
                                            shown.labelAttack->text(), shown.labelSpeed->text()}),
                  c.texts);
        // While the card shows, the unit stays on its slot, unselected, and the press moves nothing.
        UnitController* input = UnitController::Inst();
        EXPECT_FALSE(input->unit);
        EXPECT_FALSE(input->coverChoice->activeSelf());
        EXPECT_EQ(unit->localPosition, before);
        platform.MovePointer(ScreenOf(0, 4));
        Frames(3);
        EXPECT_EQ(unit->localPosition, before);
        platform.ReleasePointer(ScreenOf(0, 4));
        Frames(1);

        EXPECT_FALSE(CardShown());
        EXPECT_EQ(heard(), (std::vector<std::string>{"held 20014", "released"}));
        EXPECT_EQ(At(2, 2).unit.Get(), unit);
        EXPECT_FALSE(At(0, 4).isUse);
        EXPECT_EQ(SavedId(2, 2), 20014);
        EXPECT_TRUE(unit->GetComponent<UnitMove>()->boxCollider->enabled());
        EXPECT_FALSE(input->unit) << "mode " << c.dragType;
        Clear(At(2, 2));
        Frames(1);
    }
}

TEST_F(LongPressTest, APressThatMovesBeforeHalfASecondIsAnOrdinaryDragOrTap)
{
    // Drag and drop: moved away, then resting on the target slot for a second, and dropped there.
    GameObject* unit = Place(3, 1, 10011);
    platform.PressPointer(ScreenOf(3, 1));
    Frames(1);
    Hold(0.2f);
    platform.MovePointer(ScreenOf(0, 4));
    Hold(1);
    platform.ReleasePointer(ScreenOf(0, 4));
    Frames(1);
    EXPECT_EQ(At(0, 4).unit.Get(), unit);
    EXPECT_TRUE(heard().empty());

    // Choose and use: the press selects at once; moving away leaves it selected, with no card.
    Global::Inst()->dragType = 1;
    platform.PressPointer(ScreenOf(0, 4));
    Frames(1);
    platform.MovePointer(ScreenOf(2, 2));
    Hold(1);
    platform.ReleasePointer(ScreenOf(2, 2));
    Frames(1);
    EXPECT_EQ(UnitController::Inst()->unit.Get(), unit);
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(CardShown());
}

} // namespace
} // namespace rd
