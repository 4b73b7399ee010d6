#pragma once
#include "UIFixture.h"
#include "ui/UIPanel.h"
#include "ui/UIScrollView.h"
#include "ui/UIWrapContentExt.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace rd {

// A wrapped list as a screen lays it out: a 400 x 600 window centred on the panel, a list object
// placed so that row 0 sits at the top (vertical) or left (horizontal) edge, rows of item size 60
// that are buttons ("row00", "row01", ...) 60 along the list and 180 across it, and data 0..dataCount-1 (a negative count
// leaves the data check empty). Each fill is recorded per row.
class ListFixture : public UIFixture {
protected:
    struct Config {
        UIScrollView::Movement movement = UIScrollView::Movement::Vertical;
        int rows = 20;
        int columns = 1;
        int columnSize = 1;
        int skip = 0;
    };

    static constexpr int kItem = 60;
    static constexpr Vector2 kWindow{400, 600};

    // Builds a list on a fresh screen and runs its first frame; an earlier one is switched off.
    void Build(Config with)
    {
        if (panel)
            panel->gameObject()->SetActive(false);
        config = with;
        bool h = horizontal();
        GameObject* panelObject = GameObject::Create("scroll", screen);
        panel = panelObject->AddComponent<UIPanel>();
        panel->clipSize = kWindow;
        view = panelObject->AddComponent<UIScrollView>();
        view->movement = with.movement;
        GameObject* listObject = GameObject::Create("list", panelObject);
        float edge = (h ? kWindow.x : kWindow.y) * 0.5f - kItem * 0.5f;
        listObject->localPosition = h ? Vector3{-edge, 0, 0} : Vector3{0, edge, 0};
        list = listObject->AddComponent<UIWrapContentExt>();
        list->itemSize = kItem;
        list->columnLimit = with.columns;
        list->columnSize = with.columnSize;
        list->startSkipCnt = with.skip;
        list->onInitializeItem = [this](GameObject* row, int, int realIndex) {
            shown[row] = realIndex;
            fills.push_back(realIndex);
        };
        if (dataCount >= 0)
            list->onCheckItem = [this](int realIndex) { return realIndex >= 0 && realIndex < dataCount; };
        rowObjects.clear();
        for (int i = 0; i < with.rows; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "row%02d", i);
            Vector2 box = h ? Vector2{kItem, 180} : Vector2{180, kItem};
            rowObjects.push_back(AddButton(listObject, name, {}, box)->gameObject());
        }
        // The list's first frame hooks it to the panel's clip movement.
        Frames(1);
    }

    // What the screen does after its data changed.
    void Refresh()
    {
        list->FirstTime(true);
        list->SortAlphabetically();
        list->UpdateContent();
    }

    bool horizontal() const { return config.movement == UIScrollView::Movement::Horizontal; }

    // Moves the window over the content in steps of at most 10 virtual pixels along the list, as
    // scrolling does: forward is down a vertical list and right along a horizontal one.
    void ScrollForward(float distance)
    {
        float left = std::fabs(distance), sign = distance < 0 ? -1.0f : 1.0f;
        while (left > 0) {
            float step = std::fmin(left, 10.0f) * sign;
            left -= std::fabs(step);
            Vector2 o = panel->clipOffset();
            panel->SetClipOffset(horizontal() ? Vector2{o.x + step, o.y} : Vector2{o.x, o.y - step});
        }
    }

    // The real index of a place in the list, worked out apart from the list.
    int RealIndexAt(Vector3 p) const
    {
        float along = horizontal() ? p.x : -p.y, across = horizontal() ? p.y : p.x;
        int index = static_cast<int>(std::lround(along / kItem)) * config.columns;
        if (config.columns >= 2)
            index += static_cast<int>(std::lround(across / config.columnSize));
        return index - config.skip;
    }

    // The real indices of the active rows, in row order.
    std::vector<int> ActiveRealIndices() const
    {
        std::vector<int> out;
        for (GameObject* row : rowObjects)
            if (row->activeSelf())
                out.push_back(RealIndexAt(row->localPosition));
        return out;
    }

    Config config;
    // Rows with data: 0..dataCount-1; negative = no data check.
    int dataCount = -1;
    UIPanel* panel = nullptr;
    UIScrollView* view = nullptr;
    UIWrapContentExt* list = nullptr;
    std::vector<GameObject*> rowObjects;
    std::map<const GameObject*, int> shown;
    std::vector<int> fills;
};

} // namespace rd
