#include "content/NoticeLayout.h"

#include "content/Palette.h"
#include "content/Widgets.h"
#include "core/BoxCollider.h"
#include "core/GameObject.h"
#include "core/TweenAlpha.h"
#include "core/TweenScale.h"
#include "screens/NoticeBanner.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Sprite.h"

namespace rd {

namespace {
// Over the message box (20, 21), so a notice is never hidden under a question.
constexpr int kDepth = 30;
constexpr float kWidth = 2 * Widgets::safeHalfWidth;
} // namespace

NoticeBanner* NoticeLayout::Add(GameObject* root)
{
    GameObject* o = GameObject::Create("UINotice", root);
    auto* notice = o->AddComponent<NoticeBanner>();
    // Under the lobby's lowest buttons; over a battle between its counters and the options button.
    notice->lowY = -575;
    notice->highY = 520;
    Sprite* strip = Widgets::AddPanel(o, "strip", {0, notice->lowY, 0}, kWidth, 80, Palette::panel, "roundPanel");
    GameObject* s = strip->gameObject();
    s->AddComponent<BoxCollider>()->size = {kWidth, 80, 1};
    auto* touch = s->AddComponent<Button>();
    touch->depth = kDepth;
    touch->onClick = [ref = Ref<NoticeBanner>(notice)] {
        if (NoticeBanner* n = ref.Get())
            n->Hide();
    };
    Label* text = Widgets::AddLabel(s, "text", {}, {}, 30);
    text->markup = false;
    text->maxWidth = kWidth - 30;
    notice->label = text;
    TweenAlpha* fade = Widgets::AddFade(s, 2.0f, 0.4f);
    Widgets::HideAtEnd(*fade, s);
    notice->beat.object = s;
    notice->beat.tweens = {fade, Widgets::AddFade(text->gameObject(), 2.0f, 0.4f), Widgets::AddPunch(s, 1.15f, 0.2f), {}};
    s->SetActive(false);
    return notice;
}

} // namespace rd
