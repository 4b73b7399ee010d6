#pragma once
#include "core/Engine.h"
#include "core/Ref.h"
#include "screens/UIManager.h"

namespace rd {

// Quiet, cheap look-ups of the screens for the bot: the screen manager is searched for only until
// the lobby has created it, then kept, so that a battle's frames pay for no search.
class ScreenLookup {
public:
    // The screen manager, or null before the lobby exists.
    UIManager* Manager()
    {
        if (!manager)
            manager = Engine::FindObjectOfType<UIManager>();
        return manager.Get();
    }
    // The loaded screen of class T, or null (no log line when it is not loaded).
    template <class T>
    T* Loaded()
    {
        UIManager* screens = Manager();
        return screens && screens->isExist<T>() ? screens->GetUI<T>() : nullptr;
    }
    // Whether the screen of class T is loaded and shown.
    template <class T>
    bool Shown()
    {
        T* screen = Loaded<T>();
        return screen && screen->isShow();
    }

private:
    Ref<UIManager> manager;
};

} // namespace rd
