/*
 * Asks yes/no questions as a stack. Open pushes the text, presents it and starts one routine per
 * question; the buttons only record btnChoice, which the routine of the top question picks up,
 * pops and passes to its callback.
 */
#include "screens/UIMessage.h"

#include "core/EngineState.h"
#include "core/SettingsStore.h"
#include "screens/UIManager.h"
#include "sound_language/AudioManager.h"

#include <algorithm>

namespace rd {

void UIMessage::Awake() { uiType = UITYPE::UIMessage; }

UIMessage* UIMessage::Inst()
{
    Ref<UIMessage>& instance = EngineState::Current().Local<Ref<UIMessage>>();
    // Looked up again whenever the kept reference is empty, for instance before the manager has
    // registered the box.
    if (!instance)
        if (UIManager* manager = UIManager::Inst())
            instance = manager->GetUI<UIMessage>();
    return instance.Get();
}

void UIMessage::Open(const std::string& message, Callback callback)
{
    questions.push_back(message);
    Present();
    StartRoutine("OpenMessageBox", OpenMessageBox(questions.size() - 1, std::move(callback)));
}

bool UIMessage::IsAsking(std::string_view message) const
{
    return std::find(questions.begin(), questions.end(), message) != questions.end();
}

void UIMessage::Present()
{
    Show(true);
    if (TweenScale* t = tween.Get()) {
        t->ResetToBeginning();
        t->PlayForward();
    }
    // Cleared on each presentation, so an answer to one question cannot also answer the one
    // beneath it.
    btnChoice = eMessageType::none;
    // The caller chose the text for the language; the box only takes that language's font.
    if (LocalizationManager* switcher = localization.Get())
        switcher->GetLanguageString(SettingsStore::GetInt("Language"), questions.back());
}

void UIMessage::OnDisable() { questions.clear(); }

// With question A at depth 0 and B at depth 1, the size is 2: only B's routine can go on, and A's
// waits until B is popped.
Routine UIMessage::OpenMessageBox(std::size_t depth, Callback callback)
{
    // Only the top question is answered, so a question keeps its depth while it waits.
    while (questions.size() != depth + 1 || btnChoice == eMessageType::none)
        co_await NextFrame{};
    // Copied first, because Present resets btnChoice.
    eMessageType answer = btnChoice;
    questions.pop_back();
    if (questions.empty())
        Show(false);
    else
        Present();
    if (callback)
        callback(answer);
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
