#pragma once
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/TweenScale.h"
#include "screens/UIBase.h"
#include "sound_language/LocalizationManager.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <cstdint>
#include <functional>
#include <string>

namespace rd {

// The one modal yes/no question of the game.
class UIMessage : public UIBase {
public:
    enum class eMessageType : std::int32_t { none = 0, yes = 1, no = 2 };
    using Callback = std::function<void(eMessageType)>;

    // The two answers.
    Ref<Button> btnYes;
    Ref<Button> btnNo;
    // Shows the question.
    Ref<Label> labelText;
    // The language switcher on the question label.
    Ref<LocalizationManager> localization;
    // The box's opening animation.
    Ref<TweenScale> tween;
    // The answer to the current question.
    eMessageType btnChoice = eMessageType::none;

    // The message box of the screen manager.
    static UIMessage* Inst();
    // Shows a question; the callback (may be empty) hears the answer.
    void Open(const std::string& message, Callback callback);
    // The yes button.
    void OnClickYes();
    // The no button.
    void OnClickNo();

protected:
    void Awake() override;

private:
    Routine OpenMessageBox(Callback callback);
    static inline Ref<UIMessage> instance;
};

} // namespace rd
