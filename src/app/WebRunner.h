#pragma once
#include "content/SceneRenderer.h"
#include "core/Engine.h"
#include "platform/web/WebPlatform.h"

#include <string>
#include <string_view>

namespace rd {

// Runs the game in the browser: the web backend, the engine and the scene renderer, one frame per
// animation frame of the page. The score server is the page's own origin.
class WebRunner {
public:
    // Starts the backend, the engine and the game at its start scene.
    WebRunner();

    // Plays and draws one frame; false once the game asked to quit.
    bool Frame();
    // What the last frame drew of the objects of that name, as a JSON array of
    // {"x","y","w","h","text"} in canvas pixels (a label's text as given, markup included): enough
    // for a browser test to find and tap the game's buttons and read its labels.
    std::string Find(std::string_view name) const;

private:
    WebPlatform platform;
    Engine engine;
    SceneRenderer sceneRenderer;
};

} // namespace rd
