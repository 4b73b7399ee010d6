/*
 * Starts a short effect: activates its object, then sets each assigned tween forward and rewinds
 * it.
 */
#include "screens/Beat.h"

namespace rd {

void Beat::Play() const
{
    GameObject* o = object.Get();
    if (!o)
        return;
    o->SetActive(true);
    for (const Ref<Tween>& ref : tweens) {
        if (Tween* t = ref.Get()) {
            t->PlayForward();
            t->ResetToBeginning();
        }
    }
}

} // namespace rd
