#pragma once
#include "battle/BattleListener.h"

#include <cstddef>
#include <vector>

namespace rd {

// The listeners of the running engine's battle, and the announcing of what the rules do. A
// listener that goes away during an announcement hears nothing more; one that comes hears the
// next announcement.
class BattleEvents {
public:
    // Subscribes a listener for the lifetime of this member.
    class Subscription {
    public:
        explicit Subscription(BattleListener& listener);
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        BattleListener& listener;
    };

    // Calls heard(args...) on every listener, in the order they subscribed.
    template <class... Params, class... Args>
    static void Announce(void (BattleListener::*heard)(Params...), const Args&... args)
    {
        Listeners& list = Current();
        ++list.announcing;
        // By index, up to the listeners of now: a listener may subscribe or leave while it hears.
        const std::size_t count = list.entries.size();
        for (std::size_t i = 0; i < count; ++i)
            if (BattleListener* listener = list.entries[i])
                (listener->*heard)(args...);
        if (--list.announcing == 0)
            list.Compact();
    }

private:
    struct Listeners {
        std::vector<BattleListener*> entries;
        int announcing = 0;
        bool holes = false;
        void Compact();
    };
    static Listeners& Current();
};

} // namespace rd
