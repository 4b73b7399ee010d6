#include "services/GooglePlayGameInfo.h"

#include "core/Debug.h"
#include "services/GPGSIds.h"
#include "services/LocalGamesService.h"

namespace rd {

namespace {
std::shared_ptr<GamesService> nextService;
} // namespace

void GooglePlayGameInfo::SetService(std::shared_ptr<GamesService> given) { nextService = std::move(given); }

GamesService& GooglePlayGameInfo::Service()
{
    if (!service)
        service = nextService ? nextService : std::make_shared<LocalGamesService>();
    return *service;
}

void GooglePlayGameInfo::Start()
{
    GamesService::Config config;
    config.savedGames = true;
    Service().Initialize(config);
    Service().SetDebugLog(true);
    Service().Activate();
}

void GooglePlayGameInfo::OnDestroy() { Service().SignOut(); }

void GooglePlayGameInfo::SignIn()
{
    Service().Authenticate([self = Ref<GooglePlayGameInfo>(this)](bool success) {
        if (success) {
            Debug::Log(">>> Sucess Login <<<");
            if (self)
                self->isLogin = true;
        } else {
            Debug::Log(">>> Fail Login <<<");
            if (self)
                self->isLogin = false;
        }
    });
}

void GooglePlayGameInfo::UnlockAchievement(int score)
{
    if (!isLogin)
        return;
    if (score < 10 || score > 100 || score % 10 != 0)
        return;
    Service().ReportProgress(GPGSIds::StageAchievements()[static_cast<std::size_t>(score / 10 - 1)], 100.0);
}

void GooglePlayGameInfo::OnStageCleared(std::int32_t stage) { UnlockAchievement(stage); }

void GooglePlayGameInfo::ShowAchievementUI()
{
    if (!isLogin)
        return;
    if (!Service().IsAuthenticated()) {
        Service().Authenticate([self = Ref<GooglePlayGameInfo>(this)](bool success) {
            if (success && self)
                self->Service().ShowAchievementsUI();
        });
    }
    Service().ShowAchievementsUI();
}

} // namespace rd
