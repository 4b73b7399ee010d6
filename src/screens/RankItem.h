#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "data/UserInfo.h"

namespace rd {

class GameObject;
class Label;

// One row of the ranking list: rank, nickname and best score, highlighted on the player's own row.
class RankItem : public Component {
public:
    // The entry shown.
    UserInfo info;
    Ref<Label> labelRank;
    Ref<Label> labelName;
    Ref<Label> labelScore;
    // The highlight of the player's own row.
    Ref<GameObject> imgMyRank;

    // Shows one entry on this row.
    void SetItem(const UserInfo& entry);
};

} // namespace rd
