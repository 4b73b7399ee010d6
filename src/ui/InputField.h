#pragma once
#include "core/Component.h"
#include "core/Ref.h"

#include <functional>
#include <string>
#include <string_view>

namespace rd {

class Label;
class UIEventSystem;

// A one-line text field shown by a Label. A click on its touch area (the Button on its object, added
// when the layout gave none, with the object's BoxCollider) focuses it; a click elsewhere takes the
// focus away. While focused it asks the platform for text input, appends what is typed (whole UTF-8
// characters, at most maxLength of them), shows the input method's composition after the value
// without committing it, deletes one character per Backspace (left to the input method while it is
// composing) and reports Enter as a submit, which also ends the focus. While focused, a caret blinks
// after the shown text (the composition included), steady for a moment after each change. The field
// must sit under the UIEventSystem's object (the UI root).
class InputField : public Component {
public:
    // Seconds the caret shows, then as long hidden.
    static constexpr float caretBlink = 0.5f;

    // The label showing the text; none given = the Label on this object. Shown without markup.
    Ref<Label> label;
    // Most characters (not bytes) the value takes; 0 = no limit.
    int maxLength = 0;
    // Called with the new value after every change (typed, deleted or set).
    std::function<void(const std::string&)> onChange;
    // Called with the value when the player presses Enter.
    std::function<void(const std::string&)> onSubmit;

    // The committed text.
    const std::string& value() const { return text; }
    // Replaces the value, cut to maxLength characters.
    void SetValue(std::string_view value);
    // Whether typed text goes into this field.
    bool isFocused() const { return focused; }
    // Takes the focus, as a click on the field does.
    void Focus();
    // Gives the focus up.
    void Unfocus();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    UIEventSystem* EventSystem();
    Label* TargetLabel();
    void SetFocused(bool on);
    bool Append(std::string_view typed);
    void Changed();
    void Show();
    // Blinks the caret on the label while focused; none otherwise.
    void ShowCaret();

    std::string text;
    std::string shown;
    // Seconds since the caret last came on steady.
    float caretTime = 0;
    Ref<UIEventSystem> eventSystem;
    bool focused = false;
    bool reportedNoEventSystem = false;
};

} // namespace rd
