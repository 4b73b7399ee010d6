/*
 * Puts a text on a strip, picks the strip's height by whether a battle is showing, and replays its
 * beat.
 */
#include "screens/NoticeBanner.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "screens/UIGameMenu.h"
#include "screens/UIManager.h"

namespace rd {

void NoticeBanner::Show(std::string_view text)
{
    if (Label* l = label.Get())
        l->SetText(text);
    if (GameObject* strip = beat.object.Get())
        strip->localPosition.y = OverBattle() ? highY : lowY;
    beat.Play();
}

// Looks for the screen manager on the direct parent only; anywhere else the banner counts as not
// over a battle and rests at lowY.
bool NoticeBanner::OverBattle() const
{
    const GameObject* parent = gameObject()->parent();
    UIManager* screens = parent ? parent->GetComponent<UIManager>() : nullptr;
    return screens && screens->isExist<UIGameMenu>() && screens->GetUI<UIGameMenu>()->isShow();
}

void NoticeBanner::Hide()
{
    if (GameObject* o = beat.object.Get())
        o->SetActive(false);
}

NoticeBanner* NoticeBanner::Find() { return Engine::FindObjectOfType<NoticeBanner>(); }

} // namespace rd
