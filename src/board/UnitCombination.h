#pragma once
#include "data/UnitInfo.h"

namespace rd {

class ClassPos;
class GameObject;

// Merging two equal units into one of the next level: the rule and its effect on the board, as
// one operation for both placement modes.
class UnitCombination {
public:
    // The catalogue entry two unit objects merge into, or null when they do not merge: they must be
    // two different units of the same id, at most level 5, with a next-level entry in the catalogue.
    static const UnitInfo* MergeResult(const GameObject* a, const GameObject* b);
    // Whether two unit objects merge.
    static bool CanMerge(const GameObject* a, const GameObject* b) { return MergeResult(a, b) != nullptr; }
    // Merges the moving unit m (from slot o) onto the unit t standing on slot s: both are destroyed and
    // a unit of the next level stands on s, o is free. Returns the new unit; null (logged, board
    // untouched) when the units do not merge or the slots do not fit them.
    static GameObject* Merge(GameObject* m, ClassPos& o, GameObject* t, ClassPos& s);
};

} // namespace rd
