/*
 * Builds interface objects under a given parent and returns the component or object the caller
 * goes on to configure. AddLabel and AddPanel make the basic pieces; localised labels, buttons and
 * modals are put together from them. Tweens are attached to existing objects and left disabled.
 */
#include "content/Widgets.h"

#include "core/BoxCollider.h"
#include "content/Palette.h"
#include "core/GameObject.h"
#include "core/TweenAlpha.h"
#include "core/TweenScale.h"
#include "sound_language/LocalizationManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

namespace rd {

namespace {
// The fonts the desktop backend maps to files: a regular face for both languages.
constexpr const char* kFont = "NanumGothic";
// A caption keeps this much of its button's width free, both sides together.
constexpr float kCaptionInset = 16;
} // namespace

Label* Widgets::AddLabel(GameObject* parent, std::string name, Vector3 at, std::string_view text, int fontSize)
{
    GameObject* o = GameObject::Create(std::move(name), parent);
    o->localPosition = at;
    auto* label = o->AddComponent<Label>();
    label->font = kFont;
    label->fontSize = fontSize;
    label->SetText(text);
    return label;
}

LocalizationManager* Widgets::AddLocalized(GameObject* parent, std::string name, Vector3 at, std::string_view korean,
                                           std::string_view english, int fontSize)
{
    Label* label = AddLabel(parent, std::move(name), at, korean, fontSize);
    auto* switcher = label->gameObject()->AddComponent<LocalizationManager>();
    switcher->label = label;
    // Korean comes first, then English, and the order must stay as the language lookup expects.
    // The texts are copied into strings because the list outlives the views passed in.
    switcher->LocalizationList = {{kFont, fontSize, std::string(korean), 0, 0}, {kFont, fontSize, std::string(english), 0, 0}};
    return switcher;
}

Sprite* Widgets::AddPanel(GameObject* parent, std::string name, Vector3 at, float width, float height, Color color,
                          std::string_view shape)
{
    GameObject* o = GameObject::Create(std::move(name), parent);
    o->localPosition = at;
    auto* sprite = o->AddComponent<Sprite>();
    sprite->spriteName = shape;
    sprite->color = color;
    sprite->size = {width, height};
    return sprite;
}

Button* Widgets::AddButton(GameObject* parent, std::string name, Vector3 at, float width, float height,
                           std::function<void()> onClick, std::string_view caption, Color face)
{
    Sprite* panel = AddPanel(parent, std::move(name), at, width, height, face, "button");
    GameObject* o = panel->gameObject();
    auto* box = o->AddComponent<BoxCollider>();
    // The touch area matches the face, so resizing the sprite later means resizing this box too.
    box->size = {width, height, 1};
    auto* button = o->AddComponent<Button>();
    button->onClick = std::move(onClick);
    // An empty caption creates no label, which leaves room for Caption to add a localised one. A
    // button 420 wide gives its text 404.
    if (!caption.empty())
        AddLabel(o, "caption", {}, caption)->maxWidth = width - kCaptionInset;
    return button;
}

GameObject* Widgets::AddModal(GameObject* parent, std::string name, float width, float height, int coverDepth)
{
    GameObject* panel = GameObject::Create(std::move(name), parent);
    Sprite* cover = AddPanel(panel, "cover", {}, fullScreen, fullScreen, Palette::cover);
    cover->gameObject()->AddComponent<BoxCollider>()->size = {fullScreen, fullScreen, 1};
    // Has no onClick: it is there to take the press. Buttons placed on the modal need a depth
    // above coverDepth.
    cover->gameObject()->AddComponent<Button>()->depth = coverDepth;
    AddPanel(panel, "frame", {}, width, height, Palette::panel, "roundPanel");
    return panel;
}

LocalizationManager* Widgets::Caption(Button* button, std::string_view korean, std::string_view english, int fontSize)
{
    // Adds a new label each time, so use it once, on a button built without a caption.
    LocalizationManager* caption = AddLocalized(button->gameObject(), "caption", {}, korean, english, fontSize);
    const auto* face = button->gameObject()->GetComponent<Sprite>();
    // Without a Sprite on the button's object there is no width to go by, and the caption stays
    // unlimited.
    if (Label* label = caption->label.Get(); label && face)
        label->maxWidth = face->size.x - kCaptionInset;
    return caption;
}

TweenAlpha* Widgets::AddFade(GameObject* o, float hold, float duration)
{
    auto* fade = o->AddComponent<TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    // With a hold of 1 and a duration of 0.5, the fade starts after 1 second and ends at 1.5.
    fade->delay = hold;
    fade->duration = duration;
    fade->SetEnabled(false);
    return fade;
}

TweenScale* Widgets::AddPunch(GameObject* o, float from, float duration)
{
    auto* punch = o->AddComponent<TweenScale>();
    punch->from = Vector3{from, from, from};
    // Ends at scale 1 whatever the object had before, so an object that rests at another scale
    // would lose it.
    punch->to = Vector3::One();
    punch->duration = duration;
    punch->SetEnabled(false);
    return punch;
}

void Widgets::HideAtEnd(Tween& tween, GameObject* o)
{
    // Replaces any onFinished handler already set on the tween. The Ref lets the tween outlive the
    // object: once that is gone, the handler does nothing.
    tween.onFinished = [ref = Ref<GameObject>(o)] {
        if (GameObject* g = ref.Get())
            g->SetActive(false);
    };
}

} // namespace rd
