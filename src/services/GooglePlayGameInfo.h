#pragma once
#include "battle/BattleEvents.h"
#include "core/Singleton.h"
#include "services/GamesService.h"

#include <functional>
#include <memory>

namespace rd {

// The game's link to the online games service: signs the player in on request, unlocks an
// achievement for every tenth stage up to 100 while signed in, and opens the service's achievements
// screen. Sets the service up just before its first frame and signs out when destroyed. Every answer
// of a sign-in and every sign-out the player asked for shows a notice over the screens.
class GooglePlayGameInfo : public Singleton<GooglePlayGameInfo>, private BattleListener {
public:
    // True after a sign-in that succeeded, false after one that failed; nothing else changes it.
    bool isLogin = false;

    // Starts a sign-in.
    void SignIn();
    // Starts a sign-in; onSignedIn runs once it succeeded.
    void SignIn(std::function<void()> onSignedIn);
    // Signs the player out of the service, as they asked in the options.
    void SignOut();
    // Whether the service has the player signed in right now.
    bool IsSignedIn();
    // Reports the achievement of a cleared stage (10, 20, ... 100) while signed in.
    void UnlockAchievement(int score);
    // Opens the achievements screen, signing in again first when the service lost the user.
    void ShowAchievementUI();
    // The lobby's AWARDS: the achievements screen, after a sign-in when none has succeeded yet.
    void OnClickAchievements();

    // The service objects made from now on use; null = each makes a LocalGamesService of its own.
    static void SetService(std::shared_ptr<GamesService> service);
    // The service this object talks to.
    GamesService& Service();

protected:
    // Configures the service with saved games, initialises it, switches its debug log on and makes
    // it the active games platform; no sign-in yet.
    void Start() override;
    // Signs out of the service.
    void OnDestroy() override;

private:
    void OnStageCleared(std::int32_t stage) override;
    enum class Account { SignedIn, SignedOut, SignInFailed };
    // Tells the player how a sign-in or sign-out went, and the options what to offer now.
    void Tell(Account what);
    std::shared_ptr<GamesService> service;
    BattleEvents::Subscription events{*this};
};

} // namespace rd
