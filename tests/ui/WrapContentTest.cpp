/*
 * Checks a scroll list that shows long data with a small pool of rows, moving rows that leave one
 * end to the other. A test sets the data count, builds a list from a configuration, refreshes or
 * scrolls it, then compares the places in rowObjects with the real indices recorded in shown. The
 * rule behind the expected numbers is that a row's place alone decides its real index, so a move
 * by a whole block changes the index by the rows in that block.
 */
#include "ListFixture.h"

#include <algorithm>
#include <set>

namespace rd {
namespace {

using Movement = UIScrollView::Movement;
using WrapContentTest = ListFixture;

constexpr Movement V = Movement::Vertical;
constexpr Movement H = Movement::Horizontal;

TEST_F(WrapContentTest, RowsSitAtTheirHomePositionsWithTheirRealIndices)
{
    struct Case {
        const char* what;
        Config config;
        int row;
        Vector3 at;
        int realIndex;
    };
    const Case cases[] = {
        {"one column", {V, 20, 1, 1, 0}, 0, {0, 0, 0}, 0},
        {"one column", {V, 20, 1, 1, 0}, 7, {0, -420, 0}, 7},
        {"one column", {V, 20, 1, 1, 0}, 19, {0, -1140, 0}, 19},
        {"three columns", {V, 20, 3, 200, 0}, 2, {400, 0, 0}, 2},
        {"three columns", {V, 20, 3, 200, 0}, 4, {200, -60, 0}, 4},
        {"three columns", {V, 20, 3, 200, 0}, 19, {200, -360, 0}, 19},
        {"horizontal", {H, 20, 1, 1, 0}, 3, {180, 0, 0}, 3},
        {"three lines", {H, 20, 3, 200, 0}, 4, {60, 200, 0}, 4},
        {"skip two", {V, 20, 1, 1, 2}, 0, {0, 0, 0}, -2},
        {"skip two", {V, 20, 1, 1, 2}, 5, {0, -300, 0}, 3},
        {"skip two, three columns", {V, 20, 3, 200, 2}, 4, {200, -60, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " row " + std::to_string(c.row));
        Build(c.config);
        // Laid out from scattered places: the reset decides, not where the rows were.
        for (GameObject* row : rowObjects)
            row->localPosition = {-500, 999, 0};
        list->SortAlphabetically();
        // Stops the test on a wrong row count, since the next line indexes into the list.
        ASSERT_EQ(list->rows().size(), rowObjects.size());
        EXPECT_EQ(list->rows()[static_cast<std::size_t>(c.row)].Get(), rowObjects[static_cast<std::size_t>(c.row)]);
        EXPECT_EQ(rowObjects[static_cast<std::size_t>(c.row)]->localPosition, c.at);
        EXPECT_EQ(shown[rowObjects[static_cast<std::size_t>(c.row)]], c.realIndex);
    }
}

// The rows are created as row00, row01 and so on, so an order other than the alphabetical one can
// only come from their places.
TEST_F(WrapContentTest, SortingByScrollMovementOrdersRowsByTheirPlaces)
{
    struct Case {
        Movement movement;
        std::vector<Vector3> places;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        // Top row first; rows at one height from left to right.
        {V, {{0, -60, 0}, {200, 0, 0}, {0, 0, 0}, {0, -120, 0}}, {"row02", "row01", "row00", "row03"}},
        {H, {{120, 0, 0}, {-60, 0, 0}, {60, 0, 0}, {0, 0, 0}}, {"row01", "row03", "row02", "row00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement == V ? "vertical" : "horizontal");
        Build({c.movement, static_cast<int>(c.places.size()), 1, 1, 0});
        for (std::size_t i = 0; i < c.places.size(); ++i)
            rowObjects[i]->localPosition = c.places[i];
        list->SortBasedOnScrollMovement();
        std::vector<std::string> order;
        for (const auto& row : list->rows())
            order.push_back(row->name);
        EXPECT_EQ(order, c.order);
        // Then laid out in that order: the first one at the start.
        EXPECT_EQ(list->rows()[0]->localPosition, Vector3::Zero());
    }
}

// A row moves once it is farther than half a block from the middle of the window. In three columns
// row 4 goes from -60 to -60 - 360 = -420 and keeps its lane, and its index grows by 6 lines * 3 =
// 18 to 22.
TEST_F(WrapContentTest, ARowBehindAnEdgeWrapsByTheBlockOfWholeLines)
{
    struct Case {
        const char* what;
        Config config;
        float forward;
        int row;
        Vector3 at;
        int realIndex;
    };
    // Twenty rows are one block of 1200 in one column (extent 600) and of 20 div 3 = 6 lines, 360,
    // in three.
    const Case cases[] = {
        {"one column, not yet", {V, 20, 1, 1, 0}, 320, 0, {0, 0, 0}, 0},
        {"one column", {V, 20, 1, 1, 0}, 340, 0, {0, -1200, 0}, 20},
        {"one column, behind it", {V, 20, 1, 1, 0}, 340, 1, {0, -60, 0}, 1},
        {"three columns", {V, 20, 3, 200, 0}, 0, 0, {0, -360, 0}, 18},
        {"three columns", {V, 20, 3, 200, 0}, 0, 4, {200, -420, 0}, 22},
        {"three columns, inside", {V, 20, 3, 200, 0}, 0, 6, {0, -120, 0}, 6},
        {"horizontal", {H, 20, 1, 1, 0}, 440, 0, {1200, 0, 0}, 20},
    };
    // Enough data that no expected index, 22 at most, meets the end of the data.
    dataCount = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.config);
        Refresh();
        ScrollForward(c.forward);
        GameObject* row = rowObjects[static_cast<std::size_t>(c.row)];
        EXPECT_EQ(row->localPosition, c.at);
        EXPECT_EQ(shown[row], c.realIndex);
    }
}

TEST_F(WrapContentTest, RowsWithoutDataAreHiddenAndTheEndsOfTheDataRestrictTheScrollView)
{
    // Fewer data than rows: only the rows with data show, and scrolling on finds nothing to wrap.
    dataCount = 5;
    Build({});
    Refresh();
    EXPECT_EQ(ActiveRealIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Rows beyond the data must not be filled at all, so no index outside 0 to 4 may appear among
    // the recorded fills.
    EXPECT_TRUE(std::all_of(fills.begin(), fills.end(), [](int i) { return i >= 0 && i < 5; }));
    EXPECT_TRUE(view->restrictWithinPanel);
    ScrollForward(200);
    EXPECT_TRUE(view->restrictWithinPanel);
    for (int realIndex : ActiveRealIndices())
        EXPECT_LT(realIndex, 5);

    // A long list restricts only near its ends.
    struct Step {
        float forward;
        bool restrict;
    };
    // The steps add up, because the list is built once for all of them: the view stands at 0, 300,
    // 900 and 1800. Index 39 lies at 39 * 60 = 2340, which only the last step brings within reach
    // of the pool.
    const Step steps[] = {{0, true}, {300, false}, {600, false}, {900, true}};
    dataCount = 40;
    Build({});
    Refresh();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.forward);
        ScrollForward(s.forward);
        EXPECT_EQ(view->restrictWithinPanel, s.restrict);
    }
    EXPECT_EQ(ActiveRealIndices().back(), 39);
}

// Row 19 starts at -1140, and one block of 1200 up puts it at 60 with index -1. That index is
// inside -5..40 and outside 0..19. Equal ends such as 7..7 do not limit it, but with 1000 data the
// check still refuses it, so the row stays and the view is restricted.
TEST_F(WrapContentTest, EqualRangeEndsMeanNoLimitAndTheCheckDecides)
{
    struct Case {
        int min, max, data;
        // Where row 19 ends up after the first pass: wrapped to the top with real index -1 or not.
        bool wrapped;
    };
    const Case cases[] = {
        {0, 0, -1, true}, {7, 7, -1, true}, {-5, 40, -1, true}, {0, 19, -1, false}, {3, 3, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " data " + std::to_string(c.data));
        dataCount = c.data;
        Build({});
        // Both ends are set before Refresh so that the first pass already works with them.
        list->minIndex = c.min;
        list->maxIndex = c.max;
        Refresh();
        GameObject* last = rowObjects.back();
        EXPECT_EQ(last->localPosition, (c.wrapped ? Vector3{0, 60, 0} : Vector3{0, -1140, 0}));
        EXPECT_EQ(shown[last], c.wrapped ? -1 : 19);
        EXPECT_EQ(view->restrictWithinPanel, !c.wrapped);
    }
}

TEST_F(WrapContentTest, SkippedIndicesBelowZeroHideTheFirstRows)
{
    dataCount = 1000;
    Build({V, 20, 1, 1, 2});
    Refresh();
    EXPECT_FALSE(rowObjects[0]->activeSelf());
    EXPECT_FALSE(rowObjects[1]->activeSelf());
    // Looks the row up with count, because the index operator would insert an entry for a row that
    // was never filled.
    EXPECT_EQ(shown.count(rowObjects[0]), 0u);
    EXPECT_TRUE(rowObjects[2]->activeSelf());
    EXPECT_EQ(shown[rowObjects[2]], 0);
    EXPECT_EQ(ActiveRealIndices().front(), 0);
}

TEST_F(WrapContentTest, ARowHeldByATouchKeepsItsActiveState)
{
    dataCount = 1000;
    Build({});
    GameObject* held = rowObjects[3];
    Vector2 at = ScreenOf(held);
    platform.PressPointer(at);
    Frames(1);
    // The window leaves the row behind: its neighbours go, the held row stays.
    ScrollForward(-600);
    EXPECT_TRUE(held->activeSelf());
    EXPECT_FALSE(rowObjects[2]->activeSelf());
    EXPECT_FALSE(rowObjects[4]->activeSelf());

    // The release is followed by a small scroll, which makes the list go over its rows again;
    // after that the row is hidden like its neighbours.
    platform.ReleasePointer(at);
    Frames(1);
    ScrollForward(-10);
    EXPECT_FALSE(held->activeSelf());
}

TEST_F(WrapContentTest, ScrollingOnAndBackRefillsRowsWithTheirRealIndices)
{
    struct Case {
        const char* what;
        Config config;
    };
    const Case cases[] = {
        {"one column", {V, 20, 1, 1, 0}},
        {"three columns", {V, 36, 3, 120, 0}},
        {"horizontal", {H, 20, 1, 1, 0}},
    };
    // The scroll of 1500 stays far from the end of 500 data, even in three columns with 167 lines
    // of 60, so only the start limits the wrapping.
    dataCount = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.config);
        Refresh();
        // Checks both directions: each active row shows the index that belongs to its place, and
        // each place inside the window has an active row.
        auto expectWindowFilled = [&](float forward) {
            SCOPED_TRACE(forward);
            std::set<int> visible;
            for (GameObject* row : rowObjects) {
                int realIndex = RealIndexAt(row->localPosition);
                if (!row->activeSelf())
                    continue;
                EXPECT_EQ(shown[row], realIndex) << row->name;
                EXPECT_TRUE(realIndex >= 0 && realIndex < dataCount) << row->name;
                visible.insert(realIndex);
            }
            // Every place whose middle lies inside the window shows its row.
            auto corners = panel->worldCorners();
            // The panel's corners are brought into the list's own space, because row positions are
            // relative to the list.
            Vector3 low = UIPanel::WorldToLocal(*list->gameObject(), corners[0]);
            Vector3 high = UIPanel::WorldToLocal(*list->gameObject(), corners[2]);
            int lanes = c.config.columns, across = c.config.columnSize;
            for (int k = 0; k < dataCount; ++k) {
                float along = static_cast<float>(k / lanes * kItem);
                float place = horizontal() ? along : -along;
                float from = horizontal() ? low.x : low.y, to = horizontal() ? high.x : high.y;
                if (place > from && place < to) {
                    EXPECT_EQ(visible.count(k), 1u) << "index " << k << " across " << k % lanes * across;
                }
            }
        };
        expectWindowFilled(0);
        for (float forward = 100; forward <= 1500; forward += 100) {
            ScrollForward(100);
            expectWindowFilled(forward);
        }
        // Fifteen steps back undo the fifteen forward, so rows must also wrap in the other
        // direction and be refilled.
        for (float forward = 1400; forward >= 0; forward -= 100) {
            ScrollForward(-100);
            expectWindowFilled(forward);
        }
        // Back at the start, the pool holds the first rows again.
        std::vector<int> all;
        for (GameObject* row : rowObjects)
            all.push_back(RealIndexAt(row->localPosition));
        // Sorted because only the set of indices matters here: 0 up to the pool size less one,
        // each held once, whichever row holds it.
        std::sort(all.begin(), all.end());
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i], static_cast<int>(i));
    }
}

} // namespace
} // namespace rd
