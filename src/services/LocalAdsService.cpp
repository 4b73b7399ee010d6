/*
 * Shows a video ad as a card object that stays up for a number of frames and then reports a preset
 * result. Show checks the game id, the placement and a card already up, in that order, and answers
 * refusals through the relay.
 */
#include "services/LocalAdsService.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "services/ServiceRelay.h"
#include "services/VideoAdCard.h"

#include <algorithm>
#include <fmt/format.h>

namespace rd {

namespace {
// Posting lets the caller return from Show before it hears of the failure. An empty callback is
// accepted.
void Fail(std::function<void(AdsService::ShowResult)> callback)
{
    ServiceRelay::Post([callback = std::move(callback)] {
        if (callback)
            callback(AdsService::ShowResult::Failed);
    });
}
} // namespace

void LocalAdsService::Initialize(const std::string& id, bool test)
{
    gameId = id;
    testMode = test;
    initialized = !id.empty();
    if (!initialized)
        Debug::LogError("Ads service: no game id; videos will fail to show");
}

void LocalAdsService::Show(const std::string& placement, std::function<void(ShowResult)> callback)
{
    ++showRequests;
    if (!initialized) {
        Debug::LogError("Ads service: not initialised, so the video cannot be shown");
        Fail(std::move(callback));
        return;
    }
    if (placement != "video") {
        Debug::LogError(fmt::format("Ads service: no placement \"{}\"", placement));
        Fail(std::move(callback));
        return;
    }
    // Nothing here resets card; the Ref tests false once the card object is destroyed.
    if (card) {
        Debug::LogWarning("Ads service: a video is already showing");
        Fail(std::move(callback));
        return;
    }
    if (!Engine::Exists())
        return;
    GameObject* object = GameObject::Create("VideoAdCard");
    // Lets the card, and the callback it carries, outlast a scene change.
    Object::DontDestroyOnLoad(object);
    auto* video = object->AddComponent<VideoAdCard>();
    // A showFrames of 0 or less still gives one frame. The result is copied too, so changing it
    // later affects only the next video.
    video->framesLeft = std::max(1, showFrames);
    video->result = result;
    video->onClosed = std::move(callback);
    card = object;
}

} // namespace rd
