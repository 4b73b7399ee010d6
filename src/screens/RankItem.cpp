/*
 * Fills one ranking row from an entry and keeps a copy of it in info.
 */
#include "screens/RankItem.h"

#include "core/Format.h"
#include "core/GameObject.h"
#include "data/PlayerData.h"
#include "ui/Label.h"

namespace rd {

void RankItem::SetItem(const UserInfo& entry)
{
    info = entry;
    if (Label* l = labelRank.Get())
        l->SetText(FormatN0(entry.rank));
    if (Label* l = labelName.Get())
        l->SetText(entry.nickname);
    if (Label* l = labelScore.Get())
        l->SetText(FormatN0(entry.score));
    PlayerData* player = PlayerData::Inst();
    // The player's row is recognised by rank, not by nickname; without player data the highlight
    // is off.
    if (GameObject* highlight = imgMyRank.Get())
        highlight->SetActive(player && entry.rank == player->userInfo.rank);
}

} // namespace rd
