#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rd {

class Collider;
struct Ray;
struct RaycastHit;

// Trigger contacts and ray casts over the colliders of active objects.
//
// Each step pairs the colliders through a grid on the ground plane, keeps the pairs where at least
// one side is a trigger and the shapes overlap, and compares them with the previous step's pairs:
// new ones hear OnTriggerEnter, staying ones OnTriggerStay, ended ones OnTriggerExit. Every
// component of both objects hears it, with the other collider. A collider that is deactivated,
// disabled or destroyed ends its contacts at once (an inactive side hears nothing), so the other side
// hears the exit while the collider still exists; one marked for destruction is left out from the
// next step on.
class Physics {
public:
    // One fixed step: finds the contacts and delivers enter / stay / exit.
    static void Step();

    // Sets the edge length of a broad-phase cell in world units (1 by default, about one board slot);
    // anything but a positive finite number is logged and ignored.
    static void SetCellSize(float size);
    // The current broad-phase cell size.
    static float CellSize();

    // Holds the fixed steps while the game stands still: no contact begins, stays or ends, and the
    // steps' clock waits, so a hold leaves no trace in the steps after it. Ray casts still answer.
    static void Hold(bool on);
    // Whether the steps are held.
    static bool Held();

    // The nearest hit along the ray within maxDistance among colliders (triggers too) of active
    // objects on the named layer; false when nothing is hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::string_view layerName);

private:
    friend class Collider;

    struct Contact;
    struct State;
    enum class Callback : unsigned char;

    static State& S();
    static void Register(Collider& collider);
    // Leaves the registry; with notify, the contacts still open end with OnTriggerExit.
    static void Unregister(Collider& collider, bool notify);
    // Ends the collider's contacts now; with notify, each side still active hears OnTriggerExit.
    static void EndContacts(Collider& collider, bool notify = true);
    // Calls every component of self's object that hears the callback.
    static void Deliver(State& s, Callback callback, Collider& self, Collider& other);
    // The component hook that hears the callback.
    static std::uint8_t HookFor(Callback callback);
    // Whether self's object has a component that hears the callback.
    static bool Listens(const Collider& self, Callback callback);
    static void EndContact(State& s, std::vector<Contact>& list, std::size_t index);
    static void BeginOrStay(State& s, std::size_t index);
    // The set's contact with the key among [runStart, runEnd), UINT32_MAX when it has none.
    static std::uint32_t FindContact(const State& s, std::uint32_t runStart, std::uint32_t runEnd, std::uint64_t key);
    // A touching pair of this step's proxies: found again in the last set, or new.
    static void NotePair(State& s, std::uint32_t i, std::uint32_t j);
    // Notes each collider's contacts as the a side and lists each proxy's as the b side, so that a
    // step finds the pairs it knew and a collider leaving finds its own at once.
    static void IndexSides(State& s);
};

} // namespace rd
