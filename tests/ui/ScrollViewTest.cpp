#include "ListFixture.h"

#include <cmath>

namespace rd {
namespace {

using Log = std::vector<std::string>;

class ScrollViewTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        dataCount = 100;
        Build({});
    }

    // Presses at a screen point, moves by a distance in virtual pixels over a few frames, releases.
    void Drag(Vector2 from, Vector2 by, int steps = 5)
    {
        platform.PressPointer(from);
        Frames(1);
        Vector2 to = from;
        for (int s = 1; s <= steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            // 1.5 screen pixels per virtual pixel, screen y downwards.
            to = {from.x + by.x * 1.5f * t, from.y - by.y * 1.5f * t};
            platform.MovePointer(to);
            Frames(1);
        }
        platform.ReleasePointer(to);
        Frames(1);
    }

    float contentY() const { return panel->gameObject()->localPosition.y; }
};

TEST_F(ScrollViewTest, PanelCornersFollowTheClipOffsetAndItsMovesAreHeard)
{
    GameObject* o = GameObject::Create("clip", screen);
    o->localPosition = {100, 50, 0};
    o->localScale = {2, 2, 1};
    auto* clip = o->AddComponent<UIPanel>();
    clip->clipCenter = {10, 0};
    clip->clipSize = {200, 100};
    int moves = 0;
    clip->onClipMove.push_back([&](UIPanel&) { ++moves; });
    clip->SetClipOffset({5, -5});
    clip->SetClipOffset({5, -5});
    EXPECT_EQ(moves, 1);

    // Window centre (15, -5), half size (100, 50), twice as big in the world, from (10100, 10050).
    const Vector3 expected[] = {{9930, 9940, 0}, {9930, 10140, 0}, {10330, 10140, 0}, {10330, 9940, 0}};
    auto corners = clip->worldCorners();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(corners[static_cast<std::size_t>(i)].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(corners[static_cast<std::size_t>(i)].y, expected[i].y, 1e-3f);
    }
    EXPECT_TRUE(clip->Contains({9931, 10139, 0}));
    EXPECT_FALSE(clip->Contains({9929, 10000, 0}));

    // The nearest panel up the hierarchy; none outside one.
    GameObject* inner = GameObject::Create("inner", GameObject::Create("middle", o));
    GameObject* deeper = GameObject::Create("deeper", inner);
    EXPECT_EQ(UIPanel::Find(*deeper), clip);
    auto* innerPanel = inner->AddComponent<UIPanel>();
    EXPECT_EQ(UIPanel::Find(*deeper), innerPanel);
    EXPECT_EQ(UIPanel::Find(*screen), nullptr);
}

TEST_F(ScrollViewTest, ATapClicksARowWhileADragScrollsTheContentUnderAStillWindow)
{
    GameObject* row = rowObjects[2];
    Tap(ScreenOf(row));
    EXPECT_EQ(log, (Log{"row02 press", "row02 release", "row02 click"}));

    // A small wobble of the finger is still a tap.
    log.clear();
    Drag(ScreenOf(row), {0, 6});
    EXPECT_EQ(log, (Log{"row02 press", "row02 release", "row02 click"}));
    EXPECT_FLOAT_EQ(contentY(), 0);

    log.clear();
    auto window = panel->worldCorners();
    Vector3 rowBefore = row->position();
    Drag(ScreenOf(row), {0, 150});
    EXPECT_EQ(log, (Log{"row02 press", "row02 release"}));
    EXPECT_NEAR(contentY(), 150, 1e-3f);
    EXPECT_NEAR(panel->clipOffset().y, -150, 1e-3f);
    EXPECT_NEAR(row->position().y - rowBefore.y, 150, 1e-3f);
    auto after = panel->worldCorners();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(after[i].y, window[i].y, 1e-3f);
    EXPECT_FALSE(view->isDragging());

    // A flick released in the frame it moved is a drag too.
    log.clear();
    Vector2 at = ScreenOf(row);
    platform.PressPointer(at);
    Frames(1);
    platform.MovePointer({at.x, at.y - 30});
    platform.ReleasePointer({at.x, at.y - 30});
    Frames(1);
    EXPECT_EQ(log, (Log{"row02 press", "row02 release"}));
    EXPECT_NEAR(contentY(), 170, 1e-3f);

    // Across the movement nothing moves, and the press stays a tap.
    log.clear();
    Drag(ScreenOf(rowObjects[5]), {60, 0});
    EXPECT_NEAR(contentY(), 170, 1e-3f);
    EXPECT_EQ(log, (Log{"row05 press", "row05 release", "row05 click"}));
}

TEST_F(ScrollViewTest, ContentDraggedPastItsTopSpringsBackSmoothly)
{
    Drag(ScreenOf(rowObjects[2]), {0, -100});
    EXPECT_TRUE(view->restrictWithinPanel);
    EXPECT_TRUE(view->isSpringing());
    EXPECT_NEAR(contentY(), -100, 1e-3f);
    // Not at once, but a step each frame, back to where row 0 meets the window's top.
    Frames(1);
    float first = contentY();
    EXPECT_GT(first, -100);
    EXPECT_LT(first, 0);
    Frames(1);
    EXPECT_GT(contentY(), first);
    Frames(60);
    EXPECT_FALSE(view->isSpringing());
    EXPECT_NEAR(contentY(), 0, 1e-3f);
    EXPECT_NEAR(panel->clipOffset().y, 0, 1e-3f);

    // Without the flag the content stays where it was left.
    view->restrictWithinPanel = false;
    list->onCheckItem = nullptr;
    Drag(ScreenOf(rowObjects[2]), {0, -100});
    Frames(30);
    EXPECT_NEAR(contentY(), -100, 1e-3f);
}

TEST_F(ScrollViewTest, TheListTakesPressesOnlyInsideItsWindow)
{
    auto* world = GameObject::Create("UnitController")->AddComponent<WorldPointerReader>();
    // Beside the rows but inside the window: a drag of the list, which the world does not see.
    Drag(ScreenOf(panel->gameObject(), {190, 0, 0}), {0, 90});
    EXPECT_NEAR(contentY(), 90, 1e-3f);
    EXPECT_EQ(world->seen, (Log{"down taken", "up taken"}));
    EXPECT_TRUE(log.empty());

    // Outside the window: neither the list nor the hidden half of a row at its edge takes it.
    // Row 11 now sits on the window's bottom edge, 300 below its centre.
    GameObject* edgeRow = rowObjects[11];
    ASSERT_TRUE(edgeRow->activeSelf());
    auto window = panel->worldCorners();
    ASSERT_NEAR(edgeRow->position().y - (window[0].y + window[2].y) * 0.5f, -300, 1e-3f);
    EXPECT_EQ(events->ButtonAt(ScreenOf(edgeRow, {0, 15, 0})), edgeRow->GetComponent<Button>());
    EXPECT_EQ(events->ButtonAt(ScreenOf(edgeRow, {0, -15, 0})), nullptr);
    world->seen.clear();
    Drag(ScreenOf(edgeRow, {0, -15, 0}), {0, 90});
    EXPECT_NEAR(contentY(), 90, 1e-3f);
    EXPECT_EQ(world->seen, (Log{"down", "up"}));
}

} // namespace
} // namespace rd
