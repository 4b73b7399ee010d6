#include "app/WebRunner.h"

#include "content/GameContent.h"
#include "content/StartScene.h"
#include "core/Debug.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/SceneManager.h"
#include "services/GameConfig.h"
#include "ui/Label.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>

namespace rd {

namespace {

// The visible part of an element: inside a panel only its window shows.
Canvas::Rect Visible(const SceneRenderer::Element& e) { return e.clipped ? e.rect.Intersection(e.clip) : e.rect; }

} // namespace

WebRunner::WebRunner() : platform(WebPlatform::Options{}), engine(platform)
{
    // The game's log goes to the browser's console.
    Debug::SetEcho(true);
    Random::InitState(static_cast<std::uint32_t>(emscripten_get_now() * 1000.0));
    // The page is served by the score server, so the ranking talks to where the page came from.
    GameConfig::Set("serverUrl", WebPlatform::PageBaseUrl());
    GameContent::Register();
    engine.SetDrawer([this](Canvas& canvas) { sceneRenderer.Draw(canvas); });
    SceneManager::LoadScene(StartScene::name);
}

bool WebRunner::Frame()
{
    if (platform.QuitRequested())
        return false;
    engine.Frame();
    return !platform.QuitRequested();
}

std::string WebRunner::Find(std::string_view name) const
{
    nlohmann::json found = nlohmann::json::array();
    for (const SceneRenderer::Element& e : sceneRenderer.elements()) {
        if (!e.object || e.object->name != name)
            continue;
        Canvas::Rect r = Visible(e);
        if (r.w <= 0 || r.h <= 0)
            continue;
        nlohmann::json item{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}, {"text", ""}};
        if (const auto* label = dynamic_cast<const Label*>(e.source))
            item["text"] = label->text();
        found.push_back(std::move(item));
    }
    return found.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace rd
