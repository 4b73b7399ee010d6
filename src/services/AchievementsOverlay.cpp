/*
 * Stores the new list before activating its object, so the screen opens on current entries.
 */
#include "services/AchievementsOverlay.h"

#include "core/GameObject.h"

namespace rd {

void AchievementsOverlay::Open(std::vector<Entry> list)
{
    entries = std::move(list);
    gameObject()->SetActive(true);
}

void AchievementsOverlay::Close() { gameObject()->SetActive(false); }

} // namespace rd
