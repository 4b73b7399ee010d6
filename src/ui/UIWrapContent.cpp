/*
 * Prepares a recycling list: CollectRows looks up the panel and its scroll view, notes the axis
 * and gathers the children. Start has the rows laid out, runs one wrapping pass, then hooks
 * further passes to the panel's clip movement.
 */
#include "ui/UIWrapContent.h"

#include "core/Debug.h"
#include "core/GameObject.h"
#include "ui/UIPanel.h"
#include "ui/UIScrollView.h"

#include <algorithm>

namespace rd {

void UIWrapContent::SortAlphabetically()
{
    if (!CollectRows())
        return;
    std::stable_sort(children.begin(), children.end(),
                     [](const Ref<GameObject>& a, const Ref<GameObject>& b) { return a->name < b->name; });
    ResetChildPositions();
}

void UIWrapContent::Start()
{
    SortBasedOnScrollMovement();
    WrapContent();
    // Read after the layout, because CollectRows is what fills panel. The listener stays on the
    // panel, so it checks its Ref at each call.
    if (UIPanel* clip = panel.Get())
        clip->onClipMove.push_back([list = Ref<UIWrapContent>(this)](UIPanel& moved) {
            if (UIWrapContent* l = list.Get())
                l->OnMove(moved);
        });
    firstTime = false;
}

void UIWrapContent::OnMove(UIPanel& /*moved*/) { WrapContent(); }

bool UIWrapContent::CollectRows()
{
    panel = UIPanel::Find(*gameObject());
    UIPanel* clip = panel.Get();
    scrollView = clip ? clip->GetComponent<UIScrollView>() : nullptr;
    UIScrollView* view = scrollView.Get();
    if (!view || view->movement == UIScrollView::Movement::Custom) {
        Debug::LogWarning("Wrapped list " + gameObject()->name +
                          " needs a horizontal or vertical scroll view on a panel above it");
        return false;
    }
    horizontal = view->movement == UIScrollView::Movement::Horizontal;
    // An unsuitable scroll view returns before this, so the earlier rows and axis stay although
    // panel and scrollView are already replaced.
    children.clear();
    for (const auto& child : gameObject()->children())
        if (!hideInactive || child->activeSelf())
            children.emplace_back(child.get());
    return true;
}

} // namespace rd
