#include "screens/UIMessage.h"

#include "core/SettingsStore.h"
#include "screens/UIManager.h"
#include "sound_language/AudioManager.h"

namespace rd {

void UIMessage::Awake() { uiType = UITYPE::UIMessage; }

UIMessage* UIMessage::Inst()
{
    if (!instance)
        if (UIManager* manager = UIManager::Inst())
            instance = manager->GetUI<UIMessage>();
    return instance.Get();
}

void UIMessage::Open(const std::string& message, Callback callback)
{
    Show(true);
    if (TweenScale* t = tween.Get()) {
        t->ResetToBeginning();
        t->PlayForward();
    }
    btnChoice = eMessageType::none;
    // The caller chose the text for the language; the box only takes that language's font.
    if (LocalizationManager* switcher = localization.Get())
        switcher->GetLanguageString(SettingsStore::GetInt("Language"), message);
    StartRoutine("OpenMessageBox", OpenMessageBox(std::move(callback)));
}

Routine UIMessage::OpenMessageBox(Callback callback)
{
    while (btnChoice == eMessageType::none)
        co_await NextFrame{};
    Show(false);
    if (callback)
        callback(btnChoice);
}

void UIMessage::OnClickYes()
{
    btnChoice = eMessageType::yes;
    AudioManager::Inst()->SetPlayOneShot("click", 0.25f);
}

void UIMessage::OnClickNo()
{
    btnChoice = eMessageType::no;
    AudioManager::Inst()->SetPlayOneShot("click", 0.25f);
}

} // namespace rd
