#pragma once
#include "core/Vector3.h"
#include "ui/UIWrapContent.h"

#include <functional>

namespace rd {

// The wrapped list of the game's long lists (the ranking): rows in columnLimit columns (lines, on a
// horizontal list), a data-presence check that hides rows without data and stops the scroll view at
// the end of the data, and an index offset. It replaces all layout and wrapping steps of its base.
//
// Real index of a row at (x, y), with A = x (horizontal) or -y (vertical) along the axis and C = y
// or x across it: round(A / itemSize) * columnLimit + round(C / columnSize) - startSkipCnt, the
// across term only with two columns or more.
class UIWrapContentExt : public UIWrapContent {
public:
    // Tells whether data exist for a real index.
    using OnCheckItem = std::function<bool(int realIndex)>;

    // Rows per line across the scroll axis; at least 1 (the layout's duty).
    int columnLimit = 1;
    // Distance between two neighbours within a line; never 0 (the layout's duty).
    int columnSize = 1;
    // Layouts may set it; no step of the list reads it.
    bool isCircular = false;
    // Data presence; empty means every index has data.
    OnCheckItem onCheckItem;
    // Subtracted from every real index the list computes.
    int startSkipCnt = 0;

    // The first-time flag: while set, every wrapping pass refills the rows that do not wrap.
    bool FirstTime() const { return firstTime; }
    // Sets the first-time flag; the user sets it before each refill.
    void FirstTime(bool value) { firstTime = value; }

    // Lays out all rows afresh and runs one wrapping pass; call it after the data changed.
    void UpdateContent();
    // Fills a row with a given real index through the initialise-item callback.
    void UpdateItemRealIndex(GameObject& item, int index, int realIndex);
    // Ascending local x: negative, zero or positive.
    static int SortHorizontal(const GameObject& a, const GameObject& b);
    // Descending local y (top row first), then ascending local x.
    static int SortVertical(const GameObject& a, const GameObject& b);

    void SortBasedOnScrollMovement() override;
    void ResetChildPositions() override;
    void WrapContent() override;
    void UpdateItem(GameObject& item, int index) override;

private:
    int RealIndex(Vector3 position, bool horizontalList) const;
    // The axis of real indices when a row is filled: horizontal unless the scroll view is vertical.
    bool FillsHorizontally() const;
    bool HasData(int realIndex) const { return !onCheckItem || onCheckItem(realIndex); }
    bool SizesUsable();

    bool reportedSizes = false;
};

} // namespace rd
