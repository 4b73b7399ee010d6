/*
 * Passes the player's sign-in, sign-out and achievement requests to an exchangeable service
 * object. The service is picked on first use and configured in Start, before the player can ask
 * for a sign-in. A sign-in's answer arrives later: it sets isLogin, then updates the notice and
 * the options screen, then runs the caller's continuation. Cleared stages come in as battle events
 * and leave as achievement reports, which isLogin gates.
 */
#include "services/GooglePlayGameInfo.h"

#include "core/Debug.h"
#include "core/Engine.h"
#include "data/PlayerSettings.h"
#include "screens/NoticeBanner.h"
#include "screens/UIManager.h"
#include "screens/UIOption.h"
#include "services/GPGSIds.h"
#include "services/LocalGamesService.h"
#include "sound_language/GameTexts.h"

#include <fmt/format.h>

namespace rd {

namespace {
// Read when an object first needs its service; an object that already has one keeps it.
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
    // Initialising comes first because LocalGamesService refuses every sign-in until it has
    // happened.
    Service().Initialize(config);
    Service().SetDebugLog(true);
    Service().Activate();
}

// Goes straight to the service, so no notice appears when the object is destroyed.
void GooglePlayGameInfo::OnDestroy() { Service().SignOut(); }

void GooglePlayGameInfo::SignIn() { SignIn({}); }

void GooglePlayGameInfo::SignIn(std::function<void()> onSignedIn)
{
    // This object may be destroyed before the answer comes, so the callback holds a Ref and tests
    // it instead of using a bare this.
    Service().Authenticate([self = Ref<GooglePlayGameInfo>(this), onSignedIn = std::move(onSignedIn)](bool success) {
        if (success) {
            Debug::Log(">>> Sucess Login <<<");
            if (self)
                self->isLogin = true;
        } else {
            Debug::Log(">>> Fail Login <<<");
            if (self)
                self->isLogin = false;
        }
        if (!self)
            return;
        // Told after isLogin is set and before the continuation, so the notice precedes whatever
        // that opens.
        self->Tell(success ? Account::SignedIn : Account::SignInFailed);
        if (success && onSignedIn)
            onSignedIn();
    });
}

void GooglePlayGameInfo::SignOut()
{
    Service().SignOut();
    Tell(Account::SignedOut);
}

bool GooglePlayGameInfo::IsSignedIn() { return Service().IsAuthenticated(); }

void GooglePlayGameInfo::Tell(Account what)
{
    int language = PlayerSettings::Current().language;
    // The signed-in text is a pattern that takes the user's name. It is picked by language at run
    // time, hence fmt::runtime; the other two texts are shown as they are.
    if (NoticeBanner* notice = NoticeBanner::Find()) {
        if (what == Account::SignedIn)
            notice->Show(fmt::format(fmt::runtime(GameTexts::signedIn.In(language)), Service().UserName()));
        else
            notice->Show((what == Account::SignedOut ? GameTexts::signedOut : GameTexts::signInFailed).In(language));
    }
    // Quietly: a service without screens (a test of its own) has no options to refresh.
    UIManager* screens = Engine::FindObjectOfType<UIManager>();
    if (screens && screens->isExist<UIOption>())
        screens->GetUI<UIOption>()->ShowAccount();
}

void GooglePlayGameInfo::UnlockAchievement(int score)
{
    if (!isLogin)
        return;
    // Lets through 10, 20 and so on to 100, which become the indexes 0 to 9 below; 55 and 110 are
    // dropped.
    if (score < 10 || score > 100 || score % 10 != 0)
        return;
    Service().ReportProgress(GPGSIds::StageAchievements()[static_cast<std::size_t>(score / 10 - 1)], 100.0);
}

void GooglePlayGameInfo::OnStageCleared(std::int32_t stage) { UnlockAchievement(stage); }

void GooglePlayGameInfo::ShowAchievementUI()
{
    if (!isLogin)
        return;
    // isLogin only remembers the last answer and stays true after a SignOut, so the service is
    // asked for its present state.
    if (!Service().IsAuthenticated()) {
        Service().Authenticate([self = Ref<GooglePlayGameInfo>(this)](bool success) {
            if (!self)
                return;
            self->Tell(success ? Account::SignedIn : Account::SignInFailed);
            if (success)
                self->Service().ShowAchievementsUI();
        });
    }
    Service().ShowAchievementsUI();
}

void GooglePlayGameInfo::OnClickAchievements()
{
    if (isLogin) {
        ShowAchievementUI();
        return;
    }
    // The continuation runs after isLogin has become true, so ShowAchievementUI passes its own
    // check.
    SignIn([self = Ref<GooglePlayGameInfo>(this)] {
        if (self)
            self->ShowAchievementUI();
    });
}

} // namespace rd
