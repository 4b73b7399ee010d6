/*
 * Lays pooled rows out in lines of columnLimit and keeps them around the window as the list
 * scrolls. A row's position is its state: RealIndex reads the data index back from it, so layout
 * and wrapping move a row first and then refill it. ResetChildPositions sets the home places;
 * WrapContent shifts rows by a whole block, culls them and tells the scroll view whether to spring
 * back. Both work on the rows gathered by the last sort.
 */
#include "ui/UIWrapContentExt.h"

#include "core/Debug.h"
#include "core/GameObject.h"
#include "ui/UIEventSystem.h"
#include "ui/UIPanel.h"
#include "ui/UIScrollView.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rd {

namespace {
int Nearest(float v) { return static_cast<int>(std::lround(v)); }

int Compare(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }
} // namespace

int UIWrapContentExt::SortHorizontal(const GameObject& a, const GameObject& b)
{
    return Compare(a.localPosition.x, b.localPosition.x);
}

int UIWrapContentExt::SortVertical(const GameObject& a, const GameObject& b)
{
    // The arguments are swapped because y points up: the higher row comes first.
    int byY = Compare(b.localPosition.y, a.localPosition.y);
    return byY != 0 ? byY : Compare(a.localPosition.x, b.localPosition.x);
}

void UIWrapContentExt::SortBasedOnScrollMovement()
{
    if (!CollectRows())
        return;
    auto order = horizontal ? &SortHorizontal : &SortVertical;
    std::stable_sort(children.begin(), children.end(),
                     [order](const Ref<GameObject>& a, const Ref<GameObject>& b) { return order(*a, *b) < 0; });
    ResetChildPositions();
}

void UIWrapContentExt::ResetChildPositions()
{
    if (!SizesUsable())
        return;
    const int lanes = columnLimit;
    for (std::size_t i = 0; i < children.size(); ++i) {
        GameObject* row = children[i].Get();
        if (!row)
            continue;
        int index = static_cast<int>(i);
        int along = lanes < 2 ? index * itemSize : (index / lanes) * itemSize;
        int across = lanes < 2 ? 0 : (index % lanes) * columnSize;
        Vector3 home = horizontal ? Vector3{static_cast<float>(along), static_cast<float>(across), 0}
                                  : Vector3{static_cast<float>(across), static_cast<float>(-along), 0};
        row->localPosition = home;
        int realIndex = RealIndex(home, FillsHorizontally());
        // A row with data is shown by the wrapping pass, not here.
        if (HasData(realIndex))
            UpdateItemRealIndex(*row, index, realIndex);
        else if (cullContent)
            row->SetActive(false);
    }
}

void UIWrapContentExt::UpdateItemRealIndex(GameObject& item, int index, int realIndex)
{
    if (onInitializeItem)
        onInitializeItem(&item, index, realIndex);
}

void UIWrapContentExt::UpdateItem(GameObject& item, int index)
{
    if (onInitializeItem)
        onInitializeItem(&item, index, RealIndex(item.localPosition, FillsHorizontally()));
}

void UIWrapContentExt::UpdateContent()
{
    if (!panel)
        panel = UIPanel::Find(*gameObject());
    if (!scrollView)
        if (UIPanel* clip = panel.Get())
            scrollView = clip->GetComponent<UIScrollView>();
    // Works on the rows already collected; children added since then need one of the sorts first.
    ResetChildPositions();
    WrapContent();
}

void UIWrapContentExt::WrapContent()
{
    UIPanel* clip = panel.Get();
    if (!clip || !SizesUsable())
        return;
    GameObject& list = *gameObject();
    // Counts whole lines. Twelve rows at columnLimit 3 and itemSize 100 make 4 lines, an extent of
    // 200 and a span of 400.
    int lines = static_cast<int>(children.size()) / columnLimit;
    float extent = static_cast<float>(lines * itemSize) * 0.5f;
    float span = extent * 2;

    std::array<Vector3, 4> corners = clip->worldCorners();
    for (Vector3& corner : corners)
        corner = UIPanel::WorldToLocal(list, corner);
    Vector3 center = Vector3::Lerp(corners[0], corners[2], 0.5f);
    // One pass serves both axes: "along" is x on a horizontal list and y on a vertical one.
    auto along = [this](Vector3& v) -> float& { return horizontal ? v.x : v.y; };
    float mid = along(center);
    // One item of margin on both sides keeps a row active while it is still partly in the window.
    float lower = along(corners[0]) - static_cast<float>(itemSize);
    float upper = along(corners[2]) + static_cast<float>(itemSize);
    Vector3 listAt = list.localPosition;
    Vector3 clipShift{clip->clipOffset().x, clip->clipOffset().y, 0};
    // Turns a distance from mid back into a position comparable with lower and upper. For a list
    // at 0 straight under an unscaled panel with clipCenter 0 and offset -300, mid is -300; a row
    // at -350 has d = -50, and adding -300 restores -350.
    float cullShift = along(clipShift) - along(listAt);
    bool allInRange = true;

    for (std::size_t i = 0; i < children.size(); ++i) {
        GameObject* row = children[i].Get();
        if (!row)
            continue;
        int index = static_cast<int>(i);
        Vector3 at = row->localPosition;
        float d = along(at) - mid;
        // With mid -300 and extent 200, a vertical row at y = -600 has d = -300 and moves by 400
        // to -200; in one column with itemSize 100 and startSkipCnt 0, real index 6 becomes 2. A
        // pass moves a row by one span at most.
        if (d < -extent) {
            // Fell behind the near edge (the top, or the left): it goes to the far end of the block.
            along(at) += span;
            d = along(at) - mid;
            int realIndex = RealIndex(at, horizontal);
            if ((RangeLimited() && !InRange(realIndex)) || (onCheckItem && !onCheckItem(realIndex))) {
                // A refused wrap leaves the row where it is and marks an end of the data.
                allInRange = false;
            } else {
                row->localPosition = at;
                UpdateItem(*row, index);
            }
        } else if (d > extent) {
            // Fell behind the far edge. A horizontal list wraps here as a vertical one does, yet
            // still tells the scroll view to restrict.
            along(at) -= span;
            d = along(at) - mid;
            int realIndex = RealIndex(at, horizontal);
            if (HasData(realIndex) && (!RangeLimited() || InRange(realIndex))) {
                row->localPosition = at;
                UpdateItem(*row, index);
            } else {
                allInRange = false;
            }
            if (horizontal)
                allInRange = false;
        } else if (firstTime && HasData(RealIndex(at, horizontal))) {
            UpdateItem(*row, index);
        }

        // A row that cannot wrap is culled by where it would have gone.
        if (cullContent && !UIEventSystem::IsPressed(*row)) {
            // A held row keeps its active state: hiding it now would cost its button the release
            // callback in UIEventSystem::EndPress.
            d += cullShift;
            bool visible = d > lower && d < upper;
            // Asks about the row's actual place, which after a refused wrap is not the place d
            // stands for.
            if (visible && onCheckItem)
                visible = onCheckItem(RealIndex(row->localPosition, horizontal));
            row->SetActive(visible);
        }
    }
    // Scroll triggers this pass through the clip listener, so the flag is current when the release
    // decides whether to spring.
    if (UIScrollView* view = scrollView.Get())
        view->restrictWithinPanel = !allInRange;
}

int UIWrapContentExt::RealIndex(Vector3 position, bool horizontalList) const
{
    float along = horizontalList ? position.x : -position.y;
    float across = horizontalList ? position.y : position.x;
    // Rounding absorbs small position errors. The layout example's (80, -200) gives 2 * 3 + 1 = 7
    // before the skip is taken off.
    int realIndex = Nearest(along / static_cast<float>(itemSize)) * columnLimit;
    if (columnLimit >= 2)
        realIndex += Nearest(across / static_cast<float>(columnSize));
    // With startSkipCnt 2 the first two cells get -2 and -1, and the third gets 0.
    return realIndex - startSkipCnt;
}

bool UIWrapContentExt::FillsHorizontally() const
{
    const UIScrollView* view = scrollView.Get();
    // Custom counts as horizontal here; without a view the axis of the last collection decides.
    return view ? view->movement != UIScrollView::Movement::Vertical : horizontal;
}

bool UIWrapContentExt::SizesUsable()
{
    if (itemSize != 0 && columnSize != 0 && columnLimit >= 1)
        return true;
    // A layout slip: dividing by these would give nonsense indices, so the list stays as it is.
    if (!reportedSizes)
        Debug::LogError("Wrapped list " + gameObject()->name + " needs a non-zero item and column size and one column");
    // Passes repeat with the scrolling, so the error is logged only once per list.
    reportedSizes = true;
    return false;
}

} // namespace rd
