#pragma once

namespace rd {

// Trigger contacts and ray casts over the colliders of active objects.
class Physics {
public:
    // Forgets every collider and contact.
    static void Reset();
    // One fixed step: finds the contacts and delivers enter / stay / exit.
    static void Step();
};

} // namespace rd
