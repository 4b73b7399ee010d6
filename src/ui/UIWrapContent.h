#pragma once
#include "core/Component.h"
#include "core/Ref.h"

#include <functional>
#include <vector>

namespace rd {

class GameObject;
class UIPanel;
class UIScrollView;

// A recycling list: a fixed pool of rows, the direct children of this component's object, sits
// inside a clipping panel with a scroll view. As the content scrolls, the wrapping pass moves a
// row that left the window on one side to the other and refills it through onInitializeItem.
// This base finds the panel and the scroll view, collects and orders the rows and hooks the pass to
// the panel's clip movement; the layout and the wrapping arithmetic belong to the derived list.
class UIWrapContent : public Component {
public:
    // Fills a row with the data of a real index: the row's object, its wrap index, its real index.
    using InitializeItem = std::function<void(GameObject* item, int wrapIndex, int realIndex)>;

    // Distance between two rows along the scroll axis, in the list's space.
    int itemSize = 100;
    // Whether rows outside the window (or without data) are deactivated.
    bool cullContent = true;
    // Real indices wrapped rows may take; equal values mean no limit.
    int minIndex = 0;
    int maxIndex = 0;
    // Whether inactive children are left out when the rows are collected.
    bool hideInactive = false;
    // Fills a row; set by the list's user.
    InitializeItem onInitializeItem;

    // Collects the rows, orders them by position along the scroll axis and lays them out.
    virtual void SortBasedOnScrollMovement() = 0;
    // Collects the rows, orders them by object name (child order among equal names) and lays them out.
    virtual void SortAlphabetically();
    // Places every row at its home position for its wrap index and fills it.
    virtual void ResetChildPositions() = 0;
    // One wrapping pass for the current scroll position.
    virtual void WrapContent() = 0;
    // Fills one row from its position.
    virtual void UpdateItem(GameObject& item, int index) = 0;

    // The rows in layout order: entry i has wrap index i.
    const std::vector<Ref<GameObject>>& rows() const { return children; }

protected:
    // The first time the list is active: lay out, wrap, and wrap again at every clip movement.
    void Start() override;
    // The panel's clip moved: one wrapping pass.
    virtual void OnMove(UIPanel& moved);
    // Finds the panel and its scroll view and reads the scroll axis, then collects the children as
    // rows. False, with nothing collected, without a scroll view or on a movement that is neither
    // horizontal nor vertical.
    bool CollectRows();
    // Whether minIndex and maxIndex limit the real indices.
    bool RangeLimited() const { return minIndex != maxIndex; }
    // Whether a real index lies in the limited range.
    bool InRange(int realIndex) const { return realIndex >= minIndex && realIndex <= maxIndex; }

    Ref<UIPanel> panel;
    Ref<UIScrollView> scrollView;
    // True for a horizontal list; written when the rows are collected.
    bool horizontal = false;
    // While set, every row that does not wrap in a pass is refilled anyway.
    bool firstTime = true;
    std::vector<Ref<GameObject>> children;
};

} // namespace rd
