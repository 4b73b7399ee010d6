#pragma once
#include "core/AsyncOperation.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rd {

// Scenes by name: each is built by a registered content function. A load replaces the current
// scene at the start of a frame; objects kept with DontDestroyOnLoad stay.
class SceneManager {
public:
    using Content = std::function<void()>;

    // Registers the function that builds a scene's objects.
    static void RegisterScene(std::string name, Content content);
    // Whether a scene of that name is registered.
    static bool HasScene(std::string_view name);
    // Loads a scene at the start of the next frame.
    static void LoadScene(std::string_view name);
    // Loads a scene over a few frames: progress rises to 0.9, then the new scene replaces the old.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Name of the scene being played (empty before the first load).
    static const std::string& ActiveSceneName();
};

} // namespace rd
