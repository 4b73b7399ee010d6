#pragma once
#include <functional>
#include <string>

namespace rd {

// The online games service as the game uses it: sign-in, achievements and the service's own
// achievements screen. Main thread only; callbacks arrive on the main thread, never inside the call
// that asked.
class GamesService {
public:
    // How the client is set up before it is initialised.
    struct Config {
        // Whether the client asks for saved games at the service.
        bool savedGames = false;
    };

    virtual ~GamesService() = default;

    // Sets the client up with a configuration.
    virtual void Initialize(const Config& config) = 0;
    // Switches the service's own debug log on or off.
    virtual void SetDebugLog(bool on) = 0;
    // Makes this service the game's active games platform.
    virtual void Activate() = 0;
    // Signs the local user in; the callback hears whether that succeeded.
    virtual void Authenticate(std::function<void(bool success)> callback) = 0;
    // Whether the service has a signed-in local user right now.
    virtual bool IsAuthenticated() const = 0;
    // The signed-in user's name at the service, for greeting them.
    virtual std::string UserName() const = 0;
    // Reports an achievement's progress in percent (100 = unlocked); nothing comes back.
    virtual void ReportProgress(const std::string& id, double percent) = 0;
    // Opens the service's own achievements screen.
    virtual void ShowAchievementsUI() = 0;
    // Signs the local user out.
    virtual void SignOut() = 0;
};

} // namespace rd
