/*
 * Draws a list of achievements into a fixed set of rows and counts the unlocked ones. Open takes
 * over the list and fills the rows before it shows the screen, so the earlier content does not
 * flash up. Closing only deactivates the screen.
 */
#include "screens/UIAchievement.h"

#include "data/PlayerSettings.h"
#include "sound_language/AudioManager.h"
#include "sound_language/GameTexts.h"

#include <fmt/format.h>

namespace rd {

namespace {
void SetActive(const Ref<GameObject>& object, bool active)
{
    if (GameObject* o = object.Get())
        o->SetActive(active);
}
} // namespace

void UIAchievement::Awake() { uiType = UITYPE::UIAchievement; }

void UIAchievement::Open(std::vector<Entry> list)
{
    entries = std::move(list);
    ShowRows();
    Show(true);
}

void UIAchievement::ShowRows()
{
    int language = PlayerSettings::Current().language;
    int reached = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Rows past the end of the list have their face hidden, and entries past the last row are
        // neither drawn nor counted.
        bool listed = i < entries.size();
        if (Sprite* face = row.face.Get())
            face->gameObject()->SetActive(listed);
        if (!listed)
            continue;
        const Entry& entry = entries[i];
        reached += entry.unlocked ? 1 : 0;
        if (Sprite* face = row.face.Get())
            face->color = entry.unlocked ? reachedFace : openFace;
        Color ink = entry.unlocked ? Color::White() : openText;
        if (Label* l = row.labelStage.Get()) {
            // The pattern depends on the language and is known only at run time, so fmt::runtime
            // is needed to pass the compile-time format check.
            l->SetText(fmt::format(fmt::runtime(GameTexts::awardStage.In(language)), entry.stage));
            l->color = ink;
        }
        if (Label* l = row.labelState.Get()) {
            l->SetText((entry.unlocked ? GameTexts::reached : GameTexts::notReached).In(language));
            l->color = ink;
        }
        SetActive(row.imgCheck, entry.unlocked);
        SetActive(row.imgOpen, !entry.unlocked);
    }
    if (Label* l = labelCount.Get())
        l->SetText(fmt::format(fmt::runtime(GameTexts::awardsReached.In(language)), reached));
}

void UIAchievement::OnClickClose()
{
    if (AudioManager* audio = AudioManager::Inst())
        audio->SetPlayOneShot("click", 0.25f);
    Show(false);
}

// While hidden it reports the key as not handled, so the key stays free for others.
bool UIAchievement::OnEscape()
{
    if (!isShow())
        return false;
    Show(false);
    return true;
}

} // namespace rd
