#pragma once
#include "core/Camera.h"
#include "core/Debug.h"
#include "core/Ref.h"
#include "core/Singleton.h"
#include "screens/UIBase.h"

#include <array>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace rd {

// Keeps at most one screen of each kind, creates screens from their layouts, finds them by class and
// routes the back key to the open screens. Lives for the whole run, with every screen under it.
class UIManager : public Singleton<UIManager> {
public:
    static constexpr std::size_t kKinds = 7;

    // The camera that draws the screens.
    Ref<Camera> cam;
    // The loaded screen of each kind.
    std::array<Ref<UIBase>, kKinds> uiArray{};
    // Screen class -> kind, exactly while its screen is loaded.
    std::unordered_map<std::type_index, UITYPE> uiTypeDic;
    // Screens registered as opened, in order.
    std::vector<Ref<UIBase>> openedUI;

    // Creates the screen of a kind unless loaded, shows it or not, registers it as opened when shown.
    void LoadUI(UITYPE uiType, bool isShow);
    // Destroys the screen of a kind and unregisters it.
    void UnLoadUI(UITYPE uiType);
    // Adds a screen to the opened list (show) or removes it (hide).
    void ShowUI(UIBase* ui, bool show);

    // The loaded screen of class T, or null (logged).
    template <class T>
    T* GetUI()
    {
        auto it = uiTypeDic.find(typeid(T));
        if (it == uiTypeDic.end()) {
            Debug::Log("GetUI Error!!");
            return nullptr;
        }
        return dynamic_cast<T*>(uiArray[static_cast<std::size_t>(it->second)].Get());
    }
    // Whether a screen of class T is loaded.
    template <class T>
    bool isExist() const
    {
        return uiTypeDic.contains(typeid(T));
    }

    // Layout name of a kind ("UIGameMenu"...).
    static std::string_view KindName(UITYPE uiType);
    // Orthographic size of the screen camera for a screen height / width ratio.
    static float CameraSizeFor(float heightOverWidth);

protected:
    void Awake() override;
    // The back key: offered to the open screens, newest first.
    void Update() override;

private:
    void InitUI(GameObject* go);
};

} // namespace rd
