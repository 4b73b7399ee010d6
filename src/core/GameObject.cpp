#include "core/GameObject.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/Scene.h"

#include <algorithm>

namespace rd {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject()
{
    // Children first, then our components; the engine has already run their lifecycle.
    childObjects.clear();
    components.clear();
    if (Engine::Exists())
        Engine::Current().Forget(this);
}

GameObject* GameObject::Create(std::string name, GameObject* parent)
{
    Engine& engine = Engine::Current();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    engine.RegisterObject(raw);
    if (parent) {
        raw->parentObject = parent;
        raw->activeHierarchy = parent->activeHierarchy;
        raw->destroying = parent->destroying;
        parent->childObjects.push_back(std::move(owned));
    } else {
        raw->activeHierarchy = true;
        engine.activeScene().AddRoot(std::move(owned));
    }
    return raw;
}

GameObject* GameObject::root()
{
    GameObject* r = this;
    while (r->parentObject)
        r = r->parentObject;
    return r;
}

void GameObject::SetActive(bool value)
{
    if (active == value)
        return;
    active = value;
    UpdateHierarchyState(parentObject ? parentObject->activeHierarchy : true);
}

void GameObject::UpdateHierarchyState(bool parentActive, bool deep)
{
    // What is marked for destruction only ever goes out: it wakes no more.
    bool now = active && parentActive && (activeHierarchy || !destroying);
    if (now == activeHierarchy) {
        for (std::size_t i = 0; deep && i < childObjects.size(); ++i)
            childObjects[i]->UpdateHierarchyState(activeHierarchy, true);
        return;
    }
    activeHierarchy = now;
    if (Engine::Exists())
        for (const auto& c : components)
            Engine::Current().NoteUpdatable(*c);
    // Callbacks may add components or flip the state again, so walk by index and re-check.
    for (std::size_t i = 0; i < components.size() && activeHierarchy == now; ++i) {
        Component* c = components[i].get();
        if (now) {
            // A component Destroy was asked of wakes no more, though its object does.
            if (c->destroyRequested)
                continue;
            if (!c->awoken) {
                c->awoken = true;
                c->Awake();
            }
            if (c->isEnabled && !c->live && activeHierarchy) {
                c->live = true;
                c->OnEnable();
            }
        } else {
            if (c->live) {
                c->live = false;
                c->OnDisable();
            }
            c->StopAllRoutines();
        }
    }
    // A callback may also move a child away, which shifts the rest: then look over them again (those
    // already brought up to date return at once).
    for (std::size_t i = 0; i < childObjects.size() && activeHierarchy == now; ++i) {
        GameObject* child = childObjects[i].get();
        child->UpdateHierarchyState(activeHierarchy, deep);
        if (i >= childObjects.size() || childObjects[i].get() != child)
            i = SIZE_MAX;
    }
}

void GameObject::Attach(std::unique_ptr<Component> owned)
{
    Component* c = owned.get();
    c->owner = this;
    components.push_back(std::move(owned));
    Engine::Current().RegisterComponent(c);
    if (destroying)
        c->destroying = true;
    if (!activeHierarchy)
        return;
    c->awoken = true;
    c->Awake();
    if (c->isEnabled && !c->live && activeHierarchy) {
        c->live = true;
        c->OnEnable();
    }
}

bool GameObject::RefreshDestroying()
{
    bool was = destroying;
    destroying = destroyRequested || tearingDown || (parentObject && parentObject->destroying);
    // Below, marks follow from this one: nothing changes there unless it did.
    if (destroying == was)
        return false;
    bool unmarked = was;
    for (auto& c : components)
        c->destroying = c->destroyRequested || destroying;
    for (auto& child : childObjects)
        unmarked |= child->RefreshDestroying();
    return unmarked;
}

void GameObject::BeginTeardown()
{
    tearingDown = true;
    RefreshDestroying();
}

bool GameObject::InTeardown() const
{
    for (const GameObject* o = this; o; o = o->parentObject)
        if (o->tearingDown)
            return true;
    return false;
}

void GameObject::RemoveChild(GameObject* child)
{
    std::erase_if(childObjects, [&](const auto& p) { return p.get() == child; });
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays)
{
    if (newParent == parentObject)
        return;
    for (GameObject* p = newParent; p; p = p->parentObject) {
        if (p == this) {
            Debug::LogError("Cannot parent " + name + " under its own child " + newParent->name);
            return;
        }
    }
    // The pass is calling the lifecycle of that tree: whatever left or joined it now would miss part.
    if (InTeardown()) {
        Debug::LogError("Cannot move " + name + ": it is being destroyed");
        return;
    }
    if (newParent && newParent->InTeardown()) {
        Debug::LogError("Cannot move " + name + " under " + newParent->name + ": it is being destroyed");
        return;
    }
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    std::unique_ptr<GameObject> owned;
    Scene* home = root()->scene;
    if (parentObject) {
        auto& siblings = parentObject->childObjects;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
        owned = std::move(*it);
        siblings.erase(it);
    } else {
        owned = home->TakeRoot(this);
    }
    parentObject = newParent;
    if (newParent)
        newParent->childObjects.push_back(std::move(owned));
    else
        home->AddRoot(std::move(owned));

    if (worldPositionStays) {
        localRotation = newParent ? newParent->rotation().Inverse() * worldRot : worldRot;
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                      div(worldScale.z, parentScale.z)};
        SetPosition(worldPos);
    }
    // Moved out of a tree marked for destruction before the pass, the object lives on whole; moved
    // into one, it dies with it. What lost its mark may wake again, however deep it is held.
    bool unmarked = RefreshDestroying();
    UpdateHierarchyState(newParent ? newParent->activeHierarchy : true, unmarked);
}

GameObject* GameObject::FindChild(std::string_view childName) const
{
    for (const auto& child : childObjects)
        if (child->name == childName)
            return child.get();
    for (const auto& child : childObjects)
        if (GameObject* found = child->FindChild(childName))
            return found;
    return nullptr;
}

namespace {
// One level of an unrotated object on the rotation's short cut, without its look at the point.
Vector3 UnrotatedLevel(const GameObject& o, Vector3 p)
{
    return o.localPosition + Quaternion::Unrotated(Vector3::Scale(o.localScale, p));
}
} // namespace

Vector3 GameObject::TransformPoint(Vector3 local) const
{
    // Every world position comes through here, and nearly every object is unrotated: up the parents
    // on the short cut, as a loop that calls nothing. A point that comes out finite was finite at
    // every level (inf and NaN never turn finite), so the short cut held throughout; anything else,
    // or a point too large to be sure, is worked out again level by level.
    Vector3 p = local;
    for (const GameObject* o = this; o; o = o->parentObject) {
        if (!o->localRotation.IsPlainIdentity())
            return TransformPointByLevel(local);
        p = UnrotatedLevel(*o, p);
    }
    return p.SumIsFinite() ? p : TransformPointByLevel(local);
}

Vector3 GameObject::TransformPoint(Vector3 local, Vector3& worldPosition) const
{
    // The walk of TransformPoint, with the own position one level behind the point: a monster wants
    // its place and its body's every frame.
    if (localRotation.IsPlainIdentity()) {
        Vector3 point = UnrotatedLevel(*this, local);
        Vector3 own = localPosition;
        const GameObject* o = parentObject;
        for (; o && o->localRotation.IsPlainIdentity(); o = o->parentObject) {
            point = UnrotatedLevel(*o, point);
            own = UnrotatedLevel(*o, own);
        }
        if (!o && (point + own).SumIsFinite()) {
            worldPosition = own;
            return point;
        }
    }
    worldPosition = position();
    return TransformPoint(local);
}

Vector3 GameObject::TransformPointByLevel(Vector3 local) const
{
    Vector3 p = local;
    for (const GameObject* o = this; o; o = o->parentObject)
        p = o->localPosition + o->localRotation * Vector3::Scale(o->localScale, p);
    return p;
}

Vector3 GameObject::InverseTransformPoint(Vector3 world) const
{
    Vector3 p = parentObject ? parentObject->InverseTransformPoint(world) : world;
    Vector3 r = localRotation.Inverse() * (p - localPosition);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale.x), div(r.y, localScale.y), div(r.z, localScale.z)};
}

Vector3 GameObject::position() const
{
    return parentObject ? parentObject->TransformPoint(localPosition) : localPosition;
}

void GameObject::SetPosition(Vector3 world)
{
    localPosition = parentObject ? parentObject->InverseTransformPoint(world) : world;
}

Quaternion GameObject::rotation() const
{
    return parentObject ? parentObject->rotation() * localRotation : localRotation;
}

Vector3 GameObject::lossyScale() const
{
    return parentObject ? Vector3::Scale(parentObject->lossyScale(), localScale) : localScale;
}

GameObject* GameObject::Find(std::string_view objectName)
{
    for (GameObject* o : Engine::Current().objects())
        if (o && o->activeHierarchy && o->name == objectName)
            return o;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view objectTag)
{
    for (GameObject* o : Engine::Current().objects())
        if (o && o->activeHierarchy && o->tag == objectTag)
            return o;
    return nullptr;
}

void GameObject::FindGameObjectsWithTag(std::string_view objectTag, std::vector<GameObject*>& out)
{
    for (GameObject* o : Engine::Current().objects())
        if (o && o->activeHierarchy && o->tag == objectTag)
            out.push_back(o);
}

} // namespace rd
