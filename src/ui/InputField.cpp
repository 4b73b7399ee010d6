#include "ui/InputField.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Platform.h"
#include "core/Time.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/UIEventSystem.h"
#include "ui/Utf8.h"

#include <cmath>

namespace rd {

void InputField::Awake()
{
    if (!GetComponent<Button>())
        gameObject()->AddComponent<Button>();
}

void InputField::Start() { Show(); }

void InputField::SetValue(std::string_view value)
{
    std::size_t bytes = maxLength > 0 ? Utf8::PrefixBytes(value, static_cast<std::size_t>(maxLength)) : value.size();
    value = value.substr(0, bytes);
    if (value == text)
        return;
    text.assign(value);
    Changed();
}

void InputField::Focus()
{
    if (UIEventSystem* system = EventSystem())
        system->SetSelectedObject(gameObject());
    SetFocused(true);
}

void InputField::Unfocus()
{
    UIEventSystem* system = EventSystem();
    if (system && system->selectedObject() == gameObject())
        system->SetSelectedObject(nullptr);
    SetFocused(false);
}

void InputField::Update()
{
    UIEventSystem* system = EventSystem();
    SetFocused(system && system->selectedObject() == gameObject());
    if (focused) {
        bool changed = Append(Input::typedText());
        // While composing, Backspace edits the syllable being composed, not the committed text.
        if (Input::BackspaceDown() && !text.empty() && Engine::Current().platform().CompositionText().empty()) {
            text.erase(Utf8::LastCharacterStart(text));
            changed = true;
        }
        if (changed)
            Changed();
        if (Input::SubmitDown()) {
            // Enter closes the phone's keyboard: the field is done.
            Unfocus();
            if (onSubmit)
                onSubmit(text);
        }
    }
    Show();
    ShowCaret();
}

void InputField::ShowCaret()
{
    Label* l = TargetLabel();
    if (!l)
        return;
    if (!focused) {
        l->caret = false;
        return;
    }
    caretTime = std::fmod(caretTime + Time::deltaTime, 2 * caretBlink);
    l->caret = caretTime < caretBlink;
}

void InputField::OnDisable()
{
    if (focused)
        Unfocus();
}

UIEventSystem* InputField::EventSystem()
{
    if (!eventSystem) {
        for (GameObject* o = gameObject(); o; o = o->parent())
            if (auto* system = o->GetComponent<UIEventSystem>()) {
                eventSystem = system;
                break;
            }
        if (!eventSystem && !reportedNoEventSystem) {
            reportedNoEventSystem = true;
            Debug::LogWarning("InputField " + gameObject()->name +
                              " has no UIEventSystem above it: it cannot take focus");
        }
    }
    return eventSystem.Get();
}

Label* InputField::TargetLabel()
{
    if (!label)
        label = GetComponent<Label>();
    return label.Get();
}

void InputField::SetFocused(bool on)
{
    if (on == focused)
        return;
    focused = on;
    caretTime = 0;
    if (Label* l = TargetLabel(); l && !on)
        l->caret = false;
    if (on) {
        Engine::Current().platform().SetTextInput(true);
        return;
    }
    // Focus moving straight to another field keeps the keyboard up, whichever of the two updates first.
    UIEventSystem* system = EventSystem();
    GameObject* next = system ? system->selectedObject() : nullptr;
    if (!next || !next->GetComponent<InputField>())
        Engine::Current().platform().SetTextInput(false);
}

bool InputField::Append(std::string_view typed)
{
    std::size_t count = Utf8::Length(text);
    bool changed = false;
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t bytes = Utf8::CharacterBytes(typed, i);
        unsigned char lead = static_cast<unsigned char>(typed[i]);
        // A one-line field: line breaks, tabs and other control characters are not text.
        bool control = lead < 0x20 || lead == 0x7F;
        if (!control) {
            if (maxLength > 0 && count >= static_cast<std::size_t>(maxLength))
                break;
            text.append(typed.substr(i, bytes));
            ++count;
            changed = true;
        }
        i += bytes;
    }
    return changed;
}

void InputField::Changed()
{
    Show();
    if (onChange)
        onChange(text);
}

void InputField::Show()
{
    Label* l = TargetLabel();
    if (!l)
        return;
    // A nickname with brackets in it is the player's text, not a colour.
    l->markup = false;
    shown.assign(text);
    // Hangul composes one syllable at a time, so the copy stays within the small-string buffer.
    if (focused)
        shown.append(Engine::Current().platform().CompositionText());
    // Steady while the player types or composes, so the caret never hides right where the text grows.
    if (shown != l->text())
        caretTime = 0;
    l->SetText(shown);
}

} // namespace rd
