#include "battle/Summons.h"

#include "battle/Monster.h"
#include "core/Collider.h"
#include "core/GameObject.h"

namespace rd {

void Summons::OnEnable() { life.Start(effectTime); }

void Summons::OnDisable() { life.Stop(); }

void Summons::Update()
{
    if (life.Passed())
        gameObject()->SetActive(false);
}

// The step that begins a contact counts as well as every step that keeps it.
void Summons::OnTriggerEnter(Collider* other) { Hurt(*other); }

void Summons::OnTriggerStay(Collider* other) { Hurt(*other); }

void Summons::Hurt(Collider& other) const
{
    GameObject* o = other.gameObject();
    if (o->tag != "Monster")
        return;
    if (Monster* m = o->GetComponent<Monster>())
        m->hp -= damage;
}

} // namespace rd
