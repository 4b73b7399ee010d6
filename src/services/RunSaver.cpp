/*
 * Hands each run the battle announces for saving to SaveGame::Store.
 */
#include "services/RunSaver.h"

#include "data/SaveGame.h"

namespace rd {

void RunSaver::OnSaveRun(const SaveData& save) { SaveGame::Store(save); }

} // namespace rd
