#include "battle/BattleEvents.h"

#include "core/EngineState.h"

#include <algorithm>

namespace rd {

BattleEvents::Listeners& BattleEvents::Current() { return EngineState::Current().Local<Listeners>(); }

void BattleEvents::Listeners::Compact()
{
    if (!holes)
        return;
    std::erase(entries, nullptr);
    holes = false;
}

BattleEvents::Subscription::Subscription(BattleListener& l) : listener(l) { Current().entries.push_back(&listener); }

BattleEvents::Subscription::~Subscription()
{
    Listeners& list = Current();
    auto it = std::find(list.entries.begin(), list.entries.end(), &listener);
    if (it == list.entries.end())
        return;
    if (list.announcing > 0) {
        // The announcement walks the list by index: a hole keeps the others where they are.
        *it = nullptr;
        list.holes = true;
    } else {
        list.entries.erase(it);
    }
}

} // namespace rd
