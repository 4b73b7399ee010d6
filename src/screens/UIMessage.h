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
#include <string_view>
#include <vector>

namespace rd {

// The one modal yes/no question of the game. It serves one question at a time: a question opened
// while another waits goes on top, its answer goes to its own callback only, and then the earlier
// question shows again and waits for its own answer.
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
    // Shows a question on top of any that wait; the callback (may be empty) hears its answer.
    void Open(const std::string& message, Callback callback);
    // Whether a question with this text waits for its answer.
    bool IsAsking(std::string_view message) const;
    // The yes button.
    void OnClickYes();
    // The no button.
    void OnClickNo();

protected:
    void Awake() override;
    // Hiding the box stops the routines that wait for answers, so their questions go too.
    void OnDisable() override;

private:
    // Shows the top question afresh: its text in the stored language's font, no answer yet.
    void Present();
    // Waits until the question at this depth is on top and answered.
    Routine OpenMessageBox(std::size_t depth, Callback callback);
    // The texts of the waiting questions, the one shown last.
    std::vector<std::string> questions;
};

} // namespace rd
