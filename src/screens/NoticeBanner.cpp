#include "screens/NoticeBanner.h"

#include "core/Engine.h"
#include "core/GameObject.h"

namespace rd {

void NoticeBanner::Show(std::string_view text)
{
    if (Label* l = label.Get())
        l->SetText(text);
    beat.Play();
}

void NoticeBanner::Hide()
{
    if (GameObject* o = beat.object.Get())
        o->SetActive(false);
}

NoticeBanner* NoticeBanner::Find() { return Engine::FindObjectOfType<NoticeBanner>(); }

} // namespace rd
