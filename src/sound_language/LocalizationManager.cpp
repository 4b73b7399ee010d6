/*
 * Compares the label's last applied language with the global one each frame and, on a difference,
 * copies that language's entry onto the label.
 */
#include "sound_language/LocalizationManager.h"

#include "core/GameObject.h"
#include "services/Global.h"

namespace rd {

void LocalizationManager::Awake() { label = gameObject()->GetComponent<Label>(); }

void LocalizationManager::Update()
{
    if (!isAuto)
        return;
    Global* global = Global::Inst();
    if (!global || localLanguage == global->language)
        return;
    // Recorded before the entry is looked up, so a language without an entry is not retried every
    // frame.
    localLanguage = global->language;
    GetLanguage(localLanguage);
}

const Localization* LocalizationManager::Entry(int num) const
{
    if (!label || num < 0 || num >= static_cast<int>(LocalizationList.size()))
        return nullptr;
    return &LocalizationList[static_cast<std::size_t>(num)];
}

void LocalizationManager::Apply(const Localization& entry, std::string_view text)
{
    Label* l = label.Get();
    l->font = entry.font;
    l->fontSize = entry.fontSize;
    l->SetText(text);
    l->spacingX = entry.spacingX;
    l->spacingY = entry.spacingY;
}

void LocalizationManager::GetLanguage(int num)
{
    if (const Localization* entry = Entry(num))
        Apply(*entry, entry->text);
}

void LocalizationManager::GetLanguageString(int num, const std::string& str)
{
    if (const Localization* entry = Entry(num)) {
        // Keeps Update from replacing str with the entry's fixed text while the global language
        // equals num.
        localLanguage = num;
        Apply(*entry, str);
    }
}

} // namespace rd
