/*
 * Gathers battle time in adTime and, at an ad break, asks the advertising service for a video once
 * enough has passed. The result comes back later through a callback and is only logged.
 */
#include "services/AdsManager.h"

#include "battle/BattleClock.h"
#include "core/Debug.h"
#include "services/GameConfig.h"
#include "services/LocalAdsService.h"

namespace rd {

namespace {
constexpr float kSecondsBetweenVideos = 600.0f;
// Shared by managers that have not yet chosen a service. Each picks on its first Service call,
// which Awake makes, so a later SetService does not change a manager already awake.
std::shared_ptr<AdsService> nextService;
} // namespace

void AdsManager::SetService(std::shared_ptr<AdsService> given) { nextService = std::move(given); }

AdsService& AdsManager::Service()
{
    if (!service)
        service = nextService ? nextService : std::make_shared<LocalAdsService>();
    return *service;
}

void AdsManager::Awake() { Service().Initialize(GameConfig::Get("adGameId"), false); }

void AdsManager::Update() { adTime += BattleClock::DeltaTime(); }

void AdsManager::ShowVideo()
{
    // Exactly 600 seconds is still too early.
    if (!(adTime > kSecondsBetweenVideos))
        return;
    // Restarted whatever the video's outcome, so a failing service is not asked again at once.
    adTime = 0;
    // The result arrives after this call has returned, so the callback checks that the manager
    // still exists.
    Service().Show("video", [self = Ref<AdsManager>(this)](AdsService::ShowResult result) {
        if (self)
            self->HandleShowResultVedio(result);
    });
}

void AdsManager::OnAdBreak(std::int32_t /*stage*/) { ShowVideo(); }

void AdsManager::HandleShowResultVedio(AdsService::ShowResult result)
{
    switch (result) {
    case AdsService::ShowResult::Failed: Debug::LogError("Video failed to show"); break;
    case AdsService::ShowResult::Skipped: Debug::LogWarning("Video was skipped - Do NOT reward the player"); break;
    case AdsService::ShowResult::Finished: Debug::Log("Video completed - Offer a reward to the player"); break;
    }
}

} // namespace rd
