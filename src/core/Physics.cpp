#include "core/Physics.h"

#include "core/Collider.h"
#include "core/Debug.h"
#include "core/EngineState.h"
#include "core/GameObject.h"
#include "core/Layers.h"
#include "core/Ray.h"
#include "core/RaycastHit.h"
#include "core/Ref.h"
#include "core/SpatialGrid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace rd {

enum class Physics::Callback : unsigned char { Enter, Stay, Exit };

inline std::uint8_t Physics::HookFor(Callback callback)
{
    constexpr std::array<std::uint8_t, 3> hooks{Component::kHookTriggerEnter, Component::kHookTriggerStay,
                                                Component::kHookTriggerExit};
    return hooks[static_cast<std::size_t>(callback)];
}

inline bool Physics::Listens(const Collider& self, Callback callback)
{
    return self.gameObject()->componentHooks & HookFor(callback);
}

namespace {

// What the broad and narrow phase need of a collider, taken once per step.
struct Proxy {
    Collider* collider;
    GameObject* owner;
    Bounds bounds;
    // The box's corners, worked out once rather than for each pair.
    Vector3 lo, hi;
    // The collider's contacts as the a side in the set of the last step (empty when it has none),
    // copied here so that pairing does not visit the collider.
    std::uint32_t runStart, runEnd;
    Collider::Kind kind;
    // The collider's slot, kept here so that a pair is ordered without visiting both colliders.
    std::uint32_t slot;
};

std::uint64_t Key(std::uint32_t lowSlot, std::uint32_t highSlot) { return (std::uint64_t(lowSlot) << 32) | highSlot; }

// Sorts contacts by key. Keys are two object slots, mostly small numbers, so a counting pass per byte
// that differs anywhere beats comparing; keys are unique, so the order is the one a comparing sort gives.
template <class Contact>
void SortByKey(std::vector<Contact>& list, std::vector<Contact>& scratch)
{
    if (list.size() < 256) {
        std::sort(list.begin(), list.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
        return;
    }
    std::uint64_t differ = 0;
    for (const Contact& c : list)
        differ |= c.key ^ list[0].key;
    scratch.resize(list.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xff) == 0)
            continue;
        std::array<std::size_t, 257> starts{};
        for (const Contact& c : list)
            ++starts[((c.key >> shift) & 0xff) + 1];
        for (std::size_t b = 1; b < starts.size(); ++b)
            starts[b] += starts[b - 1];
        for (const Contact& c : list)
            scratch[starts[(c.key >> shift) & 0xff]++] = c;
        std::swap(list, scratch);
    }
}

} // namespace

// A touching pair. The side with the lower object slot is a; the key orders the contact set (slots,
// not addresses, so that a seeded game hears its callbacks in the same order every run). A collider
// that leaves the registry marks its contacts dead, so the pointers of a live contact are valid.
struct Physics::Contact {
    std::uint64_t key;
    Collider* a;
    Collider* b;
    // The b side's proxy in the step that found the pair.
    std::uint32_t bProxy = 0;
    // Whether the side heard Enter and no Exit since, so that every Enter gets its Exit.
    bool aEntered = false, bEntered = false;
    // Ended since the step found it; the next step leaves it out. Entries are only ever marked
    // between steps, so that positions in the list hold.
    bool dead = false;
};

// Buffers live across steps so that a step allocates nothing once they have grown.
struct Physics::State {
    bool held = false;
    std::vector<Collider*> colliders;
    std::vector<Proxy> proxies;
    SpatialGrid grid;
    // The contact set of the last step, sorted by key.
    std::vector<Contact> contacts;
    // The pairs a step finds that the set does not hold yet.
    std::vector<Contact> found;
    std::vector<Contact> ended;
    // Room for sorting the found pairs in and for merging them into the set.
    std::vector<Contact> sorting;
    // Per contact of the set: 0 unless this step finds it again (it stays), then its b side's proxy + 1.
    std::vector<std::uint32_t> staying;
    // Counts steps; a collider notes the step that made it a proxy.
    std::uint64_t step = 0;
    // The contacts of each proxy as the b side, by position in the contact set, for the step
    // indexedStep: bSideContacts[bSideStarts[p] .. bSideStarts[p + 1]) for proxy p.
    std::uint64_t indexedStep = 0;
    std::vector<std::uint32_t> bSideStarts;
    std::vector<std::uint32_t> bSideCursor;
    std::vector<std::uint32_t> bSideContacts;
    // Counts colliders leaving the registry, so callers of callbacks re-check their pointers only
    // when one has left meanwhile.
    std::uint32_t departures = 0;
};

Physics::State& Physics::S() { return EngineState::Current().Local<State>(); }

void Physics::Deliver(State& s, Callback event, Collider& self, Collider& other)
{
    GameObject* object = self.gameObject();
    const std::uint8_t hook = HookFor(event);
    Ref<Collider> selfRef(&self), otherRef(&other);
    std::uint32_t departures = s.departures;
    const auto& components = object->GetComponents();
    // Components added by a callback hear from the next step on.
    std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        if (s.departures != departures && (!selfRef || !otherRef))
            break;
        if (!object->activeInHierarchy())
            break;
        Component* c = components[i].get();
        if (!(c->hooks & hook))
            continue;
        switch (event) {
        case Callback::Enter: c->OnTriggerEnter(&other); break;
        case Callback::Stay: c->OnTriggerStay(&other); break;
        case Callback::Exit: c->OnTriggerExit(&other); break;
        }
    }
}

// Exit to each side that entered and is still active; an inactive side hears nothing.
void Physics::EndContact(State& s, std::vector<Contact>& list, std::size_t index)
{
    Contact& ending = list[index];
    // An area switched off ends hundreds of contacts at once; mostly nobody listens for the exit.
    if (!((ending.a->gameObject()->componentHooks | ending.b->gameObject()->componentHooks) &
          Component::kHookTriggerExit)) {
        ending.aEntered = ending.bEntered = false;
        return;
    }
    Ref<Collider> aRef(ending.a), bRef(ending.b);
    std::uint32_t departures = s.departures;
    for (bool sideA : {true, false}) {
        Contact& c = list[index];
        bool& entered = sideA ? c.aEntered : c.bEntered;
        if (!entered)
            continue;
        entered = false;
        if (s.departures != departures && (!aRef || !bRef))
            return;
        Collider* self = sideA ? c.a : c.b;
        Collider* other = sideA ? c.b : c.a;
        if (self->gameObject()->activeInHierarchy() && Listens(*self, Callback::Exit))
            Deliver(s, Callback::Exit, *self, *other);
    }
}

// Enter (first time for this side) or Stay, while both colliders still take part: a callback earlier
// in the step may have switched one off.
void Physics::BeginOrStay(State& s, std::size_t index)
{
    auto participating = [](const Contact& c) { return !c.dead && c.a->Participates() && c.b->Participates(); };
    // Whether the side's object has a component for the call; only then can anything change. Most
    // contacts are between objects deaf to the call (a crowd standing in an area that only counts who
    // walks in), so that is known before any call.
    auto touch = [&s](Collider& self, Collider& other, bool& entered) {
        Callback event = entered ? Callback::Stay : Callback::Enter;
        entered = true;
        if (!Listens(self, event))
            return false;
        Deliver(s, event, self, other);
        return true;
    };
    Contact& c = s.contacts[index];
    if (!participating(c))
        return;
    bool heard = touch(*c.a, *c.b, c.aEntered);
    // The list is only marked while callbacks run, never reshaped, so the entry is still this one.
    Contact& now = s.contacts[index];
    if (heard && !participating(now))
        return;
    touch(*now.b, *now.a, now.bEntered);
}

namespace {
constexpr std::uint32_t kNoContact = UINT32_MAX;
}

std::uint32_t Physics::FindContact(const State& s, std::uint32_t runStart, std::uint32_t runEnd, std::uint64_t key)
{
    const Contact* set = s.contacts.data();
    const Contact* at = std::lower_bound(set + runStart, set + runEnd, key,
                                         [](const Contact& c, std::uint64_t k) { return c.key < k; });
    return at != set + runEnd && at->key == key ? static_cast<std::uint32_t>(at - set) : kNoContact;
}

void Physics::NotePair(State& s, std::uint32_t i, std::uint32_t j)
{
    const Proxy& p = s.proxies[i];
    const Proxy& q = s.proxies[j];
    bool flip = q.slot < p.slot;
    const Proxy& a = flip ? q : p;
    const Proxy& b = flip ? p : q;
    std::uint64_t key = Key(a.slot, b.slot);
    std::uint32_t bProxy = flip ? i : j;
    // A pair the set holds for the same two colliders stays; one whose slots came to others (the old
    // pair ended) begins anew.
    std::uint32_t known = FindContact(s, a.runStart, a.runEnd, key);
    if (known != kNoContact) {
        const Contact& old = s.contacts[known];
        if (!old.dead && old.a == a.collider && old.b == b.collider) {
            s.staying[known] = bProxy + 1;
            return;
        }
    }
    s.found.push_back({key, a.collider, b.collider, bProxy});
}

void Physics::IndexSides(State& s)
{
    s.indexedStep = s.step;
    s.staying.assign(s.contacts.size(), 0);
    s.bSideStarts.assign(s.proxies.size() + 1, 0);
    for (std::size_t k = 0; k < s.contacts.size(); ++k) {
        const Contact& c = s.contacts[k];
        // A collider's contacts as a are one run of the set.
        Collider& a = *c.a;
        if (a.runStep != s.step) {
            a.runStep = s.step;
            a.runStart = static_cast<std::uint32_t>(k);
        }
        a.runEnd = static_cast<std::uint32_t>(k + 1);
        ++s.bSideStarts[c.bProxy + 1];
    }
    for (std::size_t p = 1; p < s.bSideStarts.size(); ++p)
        s.bSideStarts[p] += s.bSideStarts[p - 1];
    s.bSideCursor.assign(s.bSideStarts.begin(), s.bSideStarts.end() - 1);
    s.bSideContacts.resize(s.contacts.size());
    for (std::size_t k = 0; k < s.contacts.size(); ++k)
        s.bSideContacts[s.bSideCursor[s.contacts[k].bProxy]++] = static_cast<std::uint32_t>(k);
}

void Physics::EndContacts(Collider& collider, bool notify)
{
    State& s = S();
    auto end = [&s, notify](std::vector<Contact>& list, std::size_t i) {
        if (list[i].dead)
            return;
        list[i].dead = true;
        if (notify)
            EndContact(s, list, i);
    };
    // The step indexed the collider's contacts as a (one run of the set) and as b (by proxy).
    std::vector<Contact>& set = s.contacts;
    if (collider.runStep == s.indexedStep)
        for (std::size_t i = collider.runStart; i < collider.runEnd; ++i)
            if (set[i].a == &collider)
                end(set, i);
    if (collider.proxyStep == s.indexedStep && collider.proxyIndex + 1u < s.bSideStarts.size()) {
        for (std::uint32_t k = s.bSideStarts[collider.proxyIndex]; k < s.bSideStarts[collider.proxyIndex + 1]; ++k)
            if (set[s.bSideContacts[k]].b == &collider)
                end(set, s.bSideContacts[k]);
    } else if (collider.proxyStep > s.indexedStep) {
        // Made a proxy by a step still building its proxies (a bounds() with side effects): the
        // index is older than that, so look at every contact.
        for (std::size_t i = 0; i < set.size(); ++i)
            if (set[i].b == &collider)
                end(set, i);
    }
    // Also the exits this step has yet to deliver: few, so a plain walk.
    for (std::size_t i = 0; i < s.ended.size(); ++i)
        if (s.ended[i].a == &collider || s.ended[i].b == &collider)
            end(s.ended, i);
}

void Physics::SetCellSize(float size) { S().grid.SetCellSize(size); }

float Physics::CellSize() { return S().grid.cellSize(); }

void Physics::Hold(bool on) { S().held = on; }

bool Physics::Held() { return S().held; }

void Physics::Register(Collider& collider)
{
    State& s = S();
    if (collider.physicsIndex != SIZE_MAX)
        return;
    collider.physicsIndex = s.colliders.size();
    s.colliders.push_back(&collider);
}

void Physics::Unregister(Collider& collider, bool notify)
{
    State& s = S();
    std::size_t index = collider.physicsIndex;
    if (index == SIZE_MAX || index >= s.colliders.size() || s.colliders[index] != &collider)
        return;
    s.colliders[index] = s.colliders.back();
    s.colliders[index]->physicsIndex = index;
    s.colliders.pop_back();
    collider.physicsIndex = SIZE_MAX;
    ++s.departures;
    EndContacts(collider, notify);
}

// A step, in order:
// 1. Proxies: each collider taking part gives its box once; the box goes into the grid as a trigger
//    or a solid.
// 2. Broad phase: the grid offers every two proxies that share a cell, never two solids.
// 3. Narrow phase: a pair whose boxes meet and whose shapes overlap touches; NotePair finds it in the
//    last step's contact set (it stays) or notes it as found.
// 4. The contact set is merged anew in key order: staying contacts keep their place and flags, found
//    ones go in, and the rest of the old set has ended.
// 5. IndexSides indexes the new set by side, for colliders that leave during the callbacks.
// 6. Callbacks: Exit for the ended contacts, then Enter (begin) or Stay for each contact of the set.
void Physics::Step()
{
    State& s = S();
    ++s.step;
    s.proxies.clear();
    s.grid.Clear();
    // By index and up to the count at the start: a collider's bounds() is game code's to override.
    std::size_t count = s.colliders.size();
    for (std::size_t k = 0; k < count && k < s.colliders.size(); ++k) {
        Collider* c = s.colliders[k];
        if (!c->Participates())
            continue;
        Bounds b = c->bounds();
        Vector3 lo = b.min(), hi = b.max();
        // A collider thrown to a non-finite place takes no part rather than poisoning the grid.
        if (!s.grid.Insert(static_cast<std::uint32_t>(s.proxies.size()), lo.x, lo.z, hi.x, hi.z, !c->isTrigger))
            continue;
        c->proxyStep = s.step;
        c->proxyIndex = static_cast<std::uint32_t>(s.proxies.size());
        bool hasRun = c->runStep == s.indexedStep;
        s.proxies.push_back({c, c->gameObject(), b, lo, hi, hasRun ? c->runStart : 0, hasRun ? c->runEnd : 0, c->kind(),
                             c->Slot()});
    }

    s.found.clear();
    const Proxy* proxies = s.proxies.data();
    // Most pairs of a cell are apart, so this small test runs inline in the grid's loops and only a
    // pair that touches is looked up in the set.
    s.grid.ForEachPair([&s, proxies](std::uint32_t i, std::uint32_t j) {
        const Proxy& p = proxies[i];
        const Proxy& q = proxies[j];
        // Two plain solids never report (the grid leaves their pairs out); colliders of one object do
        // not touch each other. The box test comes before the shape test.
        bool boxesMeet = p.lo.x <= q.hi.x && q.lo.x <= p.hi.x && p.lo.y <= q.hi.y && q.lo.y <= p.hi.y &&
                         p.lo.z <= q.hi.z && q.lo.z <= p.hi.z;
        if (boxesMeet && p.owner != q.owner && Collider::Overlap(p.kind, p.bounds, q.kind, q.bounds))
            NotePair(s, i, j);
    });
    SortByKey(s.found, s.sorting);

    // The set in order again: staying contacts keep their place and flags, found ones go in by key,
    // and the rest of the old set ends.
    s.ended.clear();
    s.sorting.clear();
    std::size_t fresh = 0;
    for (std::size_t k = 0; k < s.contacts.size(); ++k) {
        const Contact& old = s.contacts[k];
        if (!s.staying[k]) {
            if (!old.dead)
                s.ended.push_back(old);
            continue;
        }
        for (; fresh < s.found.size() && s.found[fresh].key < old.key; ++fresh)
            s.sorting.push_back(s.found[fresh]);
        // Copied whole and then changed: a copy read right after a narrow write to it waits for it.
        s.sorting.push_back(old);
        s.sorting.back().bProxy = s.staying[k] - 1;
    }
    s.sorting.insert(s.sorting.end(), s.found.begin() + static_cast<std::ptrdiff_t>(fresh), s.found.end());
    std::swap(s.contacts, s.sorting);
    IndexSides(s);

    // Everything is known before the first callback runs, so callbacks may switch objects off,
    // destroy them or add colliders without disturbing this step.
    for (std::size_t k = 0; k < s.ended.size(); ++k)
        if (!s.ended[k].dead)
            EndContact(s, s.ended, k);
    for (std::size_t k = 0; k < s.contacts.size(); ++k)
        BeginOrStay(s, k);
    s.ended.clear();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::string_view layerName)
{
    Vector3 dir = ray.direction.Normalized();
    if (dir == Vector3::Zero()) {
        Debug::LogError("Raycast needs a direction");
        return false;
    }
    int layer = Layers::NameToLayer(layerName);
    if (layer < 0)
        return false;
    // Casts are rare (a tap, a targeting check), so they test colliders directly with fresh bounds
    // rather than the grid of the last step.
    Collider* nearest = nullptr;
    float best = maxDistance;
    const auto& colliders = S().colliders;
    for (std::size_t k = 0; k < colliders.size(); ++k) {
        Collider* c = colliders[k];
        if (c->gameObject()->layer != layer || !c->Participates())
            continue;
        float d = 0;
        if (Collider::RayDistance(c->kind(), c->bounds(), ray.origin, dir, best, d) && (!nearest || d < best)) {
            nearest = c;
            best = d;
        }
    }
    if (!nearest)
        return false;
    hit.gameObject = nearest->gameObject();
    hit.collider = nearest;
    hit.distance = best;
    hit.point = ray.origin + dir * best;
    return true;
}

} // namespace rd
